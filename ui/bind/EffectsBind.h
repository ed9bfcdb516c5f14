#pragma once

struct lua_State;

// Binds the blurred snapshot background and the hollow-out mask.
void BindEffects(lua_State* L);
