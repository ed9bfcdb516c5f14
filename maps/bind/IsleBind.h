#pragma once

struct lua_State;

// The isle scene's control and its screen's arrows.
void BindIsle(lua_State* L);
