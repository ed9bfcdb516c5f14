#pragma once

#include "engine/script/Lua.h"

// Binds the members of Lumbra.LuaHelper that the frame serves: the script time points
// (RegisterNormalTimePoint, RegisterScalableTimePoint, RegesiterTimerCallBack).
void BindLuaHelper(lua_State* L);
