#pragma once

struct lua_State;

// Binds the scroll rects and the recycling lists.
void BindLists(lua_State* L);
