#include "frame/bind/LuaHelperBind.h"

#include "engine/script/Bind.h"
#include "frame/DownloadManager.h"
#include "frame/GameManager.h"
#include "frame/InputManager.h"
#include "frame/LuaHelper.h"
#include "frame/LuaManager.h"
#include "frame/PanelManager.h"
#include "frame/ResourceManager.h"

#include <lua.hpp>

#include <initializer_list>
#include <string>

namespace {

using Lumbra::LuaHelper;

// LuaHelper.GetType(classname): the bound class table of that full name ("Lumbra.Util", "UITools"), or nil.
int GetType(lua_State* L) {
  size_t n = 0;
  const char* name = luaL_checklstring(L, 1, &n);
  const std::string full(name, n);
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  for (size_t start = 0; start <= full.size();) {
    size_t dot = full.find('.', start);
    if (dot == std::string::npos) dot = full.size();
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      lua_pushnil(L);
      return 1;
    }
    lua_pushlstring(L, full.data() + start, dot - start);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    start = dot + 1;
  }
  if (!lua_istable(L, -1) && !lua_isuserdata(L, -1)) {
    lua_pop(L, 1);
    lua_pushnil(L);
  }
  return 1;
}

// A member whose owner is not built yet: it logs "not available yet" and returns nothing (nil), or the
// empty text with `EmptyText`. The owner's bindings replace it under the same name.
template <bool EmptyText>
int StandIn(lua_State* L) {
  LuaHelper::NotAvailableYet(lua_tostring(L, lua_upvalueindex(1)));
  if constexpr (EmptyText) lua_pushliteral(L, "");
  else lua_pushnil(L);
  return 1;
}

// Sets the stand-in statics straight into the class table of Lumbra.LuaHelper.
void BindStandIns(lua_State* L, std::initializer_list<const char*> members, lua_CFunction standIn) {
  lua_getglobal(L, "Lumbra");
  lua_getfield(L, -1, "LuaHelper");
  for (const char* member : members) {
    lua_pushstring(L, member);
    lua_pushstring(L, member);
    lua_pushcclosure(L, standIn, 1);
    lua_rawset(L, -3);
  }
  lua_pop(L, 2);
}

}  // namespace

void BindLuaHelper(lua_State* L) {
  engine::script::Class<LuaHelper>(L, "LuaHelper", "Lumbra")
      .Static("GetGameManager", &LuaHelper::GetGameManager)
      .Static("GetLuaManager", &LuaHelper::GetLuaManager)
      .Static("GetDownloadManager", &LuaHelper::GetDownloadManager)
      .Static("GetInputManager", &LuaHelper::GetInputManager)
      .Static("GetResManager", &LuaHelper::GetResManager)
      .Static("GetPanelManager", &LuaHelper::GetPanelManager)
      .Static("RegisterNormalTimePoint", &LuaHelper::RegisterNormalTimePoint)
      .Static("RegisterScalableTimePoint", &LuaHelper::RegisterScalableTimePoint)
      // RegesiterTimerCallBack(f [, self]): with a table, f receives it first.
      .Static("RegesiterTimerCallBack",
              engine::script::Overload(
                  &LuaHelper::RegesiterTimerCallBack,
                  +[](engine::LuaFunction f, engine::LuaRef self) {
                    LuaHelper::RegesiterTimerCallBack(engine::script::Stack<ScriptTimer::OnTimeCallback>::From(
                        engine::LuaFunction(f.Function(), std::move(self))));
                  }))
      .Static("OnCallLuaFunc", &LuaHelper::OnCallLuaFunc)
      .Static("OnJsonCallFunc", &LuaHelper::OnJsonCallFunc)
      .Static("GetPlatformFlag", &LuaHelper::GetPlatformFlag)
      .Static("GetSystemLanguageName", &LuaHelper::GetSystemLanguageName)
      .Static(
          "SetGameData", +[](std::string, std::string, std::string) {})
      .Static(
          "SetEconomy", +[](std::string, int, double) {})
      .Static(
          "PaySuccess", +[](std::string) {})
      .Static(
          "ShowPersonalCenter", +[] {})
      .Static(
          "ShowCustomService", +[] {})
      .Static("ShowLogForGM", &LuaHelper::ShowLogForGM)
      .StaticRaw("GetType", &GetType);
  // Members whose owners bind them (the map scenes, the dialogue manager, the model displays, the launch
  // chain's debug file).
  BindStandIns(L,
               {"GetGameTownSceneControl", "GetGameTownShaderControl", "GetHomeSceneControl", "GetGuildSceneControl",
                "GetDialogueMgr", "GetShowUIModel", "GetShowCharacterModel"},
               &engine::script::Checked<&StandIn<false>>);
  BindStandIns(L, {"GetServerDebugFileContent"}, &engine::script::Checked<&StandIn<true>>);
}
