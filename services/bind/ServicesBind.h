#pragma once

struct lua_State;

// Binds the script-facing classes of the services: DebugConfig, PlayerPrefsX, DailyFlag, LanguageService
// with TextType, DeviceTool with its enums, and KZProfiler. The script host calls it when it starts a state.
void BindServices(lua_State* L);
