#pragma once

#include "engine/script/Lua.h"

// Binds the engine classes and the frame's classes for scripts: LuaManager, Lumbra.Util, Lumbra.AppConst,
// Lumbra.LuaHelper.
void BindFrameClasses(lua_State* L);
