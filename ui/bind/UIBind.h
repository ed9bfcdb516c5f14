#pragma once

struct lua_State;

// Binds the UI root's script members: UIScreenAdapter.AdaptScreen and SortingLayerController.SetLayerSelf.
void BindUI(lua_State* L);
