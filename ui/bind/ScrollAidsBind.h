#pragma once

struct lua_State;

// Binds the snapping layout and the pager.
void BindScrollAids(lua_State* L);
