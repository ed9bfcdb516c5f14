#pragma once

struct lua_State;

// The town's classes for scripts: the town scene control, its shader control and highlight holder, and
// LuaHelper's getters of the town controls.
void BindTown(lua_State* L);
