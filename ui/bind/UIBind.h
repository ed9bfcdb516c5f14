#pragma once

struct lua_State;

// Binds the UI toolkit's script members: the UI root's, the overlays', the UI tools', the lists' and the texts'.
void BindUI(lua_State* L);
