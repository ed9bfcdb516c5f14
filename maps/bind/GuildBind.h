#pragma once

struct lua_State;

// The guild scene's control, and the facade's getter for it.
void BindGuild(lua_State* L);
