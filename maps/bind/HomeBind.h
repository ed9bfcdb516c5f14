#pragma once

struct lua_State;

// The home scene's control, and the facade's getter for it.
void BindHome(lua_State* L);
