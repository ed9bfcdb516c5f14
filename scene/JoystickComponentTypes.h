#pragma once

// Scene-file makers of the on-screen sticks ("SimpleJoystick", "CustomJoystick", "SensitiveJoystick") and of
// the pan joystick ("UI_Joystick_Ctrl").
void RegisterJoystickComponentTypes();
