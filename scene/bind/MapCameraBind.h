#pragma once

struct lua_State;

// The map cameras for scripts: Bezier paths and their points.
void BindMapCameras(lua_State* L);
