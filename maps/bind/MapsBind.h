#pragma once

struct lua_State;

// The map scenes' classes and enums for scripts.
void BindMaps(lua_State* L);
