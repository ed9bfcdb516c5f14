#pragma once

struct lua_State;

// The ray cast scripts give the map scenes' click steps: a camera's ray through a screen point and every hit
// along a ray, nearest first, as the scenes' taps take them.
void BindRaycast(lua_State* L);
