#pragma once

struct lua_State;

// The script members of Client: its getters and the setters the scripts may use.
void BindClient(lua_State* L);
