#pragma once

struct lua_State;

// The net folder's classes as scripts see them: the login manager, the role module, the player's and guild's
// views, the actor view and the facade members the net folder owns.
void BindNetClasses(lua_State* L);
