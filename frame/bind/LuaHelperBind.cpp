#include "frame/bind/LuaHelperBind.h"

#include "engine/script/Bind.h"
#include "frame/LuaHelper.h"

void BindLuaHelper(lua_State* L) {
  using Lumbra::LuaHelper;
  engine::script::Class<LuaHelper>(L, "LuaHelper", "Lumbra")
      .Static("RegisterNormalTimePoint", &LuaHelper::RegisterNormalTimePoint)
      .Static("RegisterScalableTimePoint", &LuaHelper::RegisterScalableTimePoint)
      .Static("RegesiterTimerCallBack", &LuaHelper::RegesiterTimerCallBack);
}
