#pragma once

struct lua_State;

// The scene runtime's classes for scripts: the animation kinds, sockets and wrap modes, AnimationCtrl,
// OrvoActorCtrl, RoleExpressionCtrl and the camera module (a table of statics over the game manager's "CameraModule",
// as game modules are no bound objects).
void BindScene(lua_State* L);
