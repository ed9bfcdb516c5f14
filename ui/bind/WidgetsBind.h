#pragma once

struct lua_State;

// Binds the count-down texts and the small widgets and displays.
void BindWidgets(lua_State* L);
