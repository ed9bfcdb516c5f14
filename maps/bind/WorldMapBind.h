#pragma once

struct lua_State;

// The adventure world map, its boss challenge view and the area markers.
void BindWorldMap(lua_State* L);
