#pragma once

struct lua_State;

// Binds the snapping layout, the pager and the template list.
void BindScrollAids(lua_State* L);
