#pragma once

struct lua_State;

// Binds the blurred snapshot background, the hollow-out mask, the reward effect player and the material
// switch.
void BindEffects(lua_State* L);
