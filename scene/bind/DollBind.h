#pragma once

struct lua_State;

// The dolls' classes for scripts: the scene doll base and chat-bubble base's script calls, the walking
// controller's StopWalkAni, the render-texture cameras, the UI model displays, the bubbles and the projected
// shadow's statics.
void BindDolls(lua_State* L);
