#pragma once

struct lua_State;

// The battle HUD (floating numbers, HP bars, the count-down) and the hand cards for scripts.
void BindHud(lua_State* L);
