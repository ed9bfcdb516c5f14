#pragma once

struct lua_State;

// The on-screen sticks for scripts: SimpleJoystick and CustomJoystick with the members the scripts use, and
// the merged axes and buttons (Joyra.VzInputManager).
void BindJoysticks(lua_State* L);
