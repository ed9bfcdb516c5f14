#pragma once

struct lua_State;

// The battle stage facade and the formation grid for scripts (tables of statics), with their modes.
void BindBattle(lua_State* L);
