#pragma once

struct lua_State;

// The net folder's classes as scripts see them: the player's and guild's views and the actor view.
void BindNetClasses(lua_State* L);
