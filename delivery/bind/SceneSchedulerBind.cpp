#include "delivery/bind/SceneSchedulerBind.h"

#include "delivery/scenes/SceneSchedulerNative.h"
#include "engine/script/Bind.h"

namespace {

// ClearScene() or ClearScene(alias); any other call is the script's error.
int ClearScene(lua_State* L) {
  int n = lua_gettop(L);
  if (n == 0) {
    SceneSchedulerNative::ClearScene();
    return 0;
  }
  if (n == 1 && lua_type(L, 1) == LUA_TNUMBER) {
    SceneSchedulerNative::ClearScene(static_cast<int>(lua_tointeger(L, 1)));
    return 0;
  }
  return luaL_error(L, "invalid arguments to method: SceneSchedulerNative.ClearScene");
}

}  // namespace

void BindSceneScheduler(lua_State* L) {
  using S = SceneSchedulerNative;
  engine::script::Class<S, engine::Component>(L, "SceneSchedulerNative")
      .Static("AddScene", &S::AddScene)
      .Static("SetMainScene", &S::SetMainScene)
      .Static("SetPreloadScene", &S::SetPreloadScene)
      .Static("Goto", &S::Goto)
      .Static("IsBusy", &S::IsBusy)
      .Static("GetLoadProgress", &S::GetLoadProgress)
      .Static("SetFadeDuration", &S::SetFadeDuration)
      .Static("SetNeedLoading", &S::SetNeedLoading)
      .Static("SetForceGC", &S::SetForceGC)
      .Static("NextGotoGC", &S::NextGotoGC)
      .StaticRaw("ClearScene", &ClearScene)
      .Static("Find", &S::Find);
}
