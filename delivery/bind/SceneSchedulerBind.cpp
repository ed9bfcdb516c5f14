/*
 * Exposes the static operations of SceneSchedulerNative to Lua scripts under the same class name.
 * Calls with a fixed number of arguments go through the ExactCount wrapper. ClearScene accepts two
 * forms, so it has its own raw function that picks the overload from the Lua stack.
 */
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
  // lua_type looks at the real type without conversion, so the string "3" is refused although
  // lua_tointeger would accept it.
  if (n == 1 && lua_type(L, 1) == LUA_TNUMBER) {
    SceneSchedulerNative::ClearScene(static_cast<int>(lua_tointeger(L, 1)));
    return 0;
  }
  // luaL_error does not return to this function; the return only satisfies the compiler.
  return luaL_error(L, "invalid arguments to method: SceneSchedulerNative.ClearScene");
}

}  // namespace

void BindSceneScheduler(lua_State* L) {
  using engine::script::detail::ExactCount;
  using S = SceneSchedulerNative;
  // Every operation takes exactly its arguments.
  engine::script::Class<S, engine::Component>(L, "SceneSchedulerNative")
      .StaticRaw("AddScene", &ExactCount<&S::AddScene>)
      .StaticRaw("SetMainScene", &ExactCount<&S::SetMainScene>)
      .StaticRaw("SetPreloadScene", &ExactCount<&S::SetPreloadScene>)
      .StaticRaw("Goto", &ExactCount<&S::Goto>)
      .StaticRaw("IsBusy", &ExactCount<&S::IsBusy>)
      .StaticRaw("GetLoadProgress", &ExactCount<&S::GetLoadProgress>)
      .StaticRaw("SetFadeDuration", &ExactCount<&S::SetFadeDuration>)
      .StaticRaw("SetNeedLoading", &ExactCount<&S::SetNeedLoading>)
      .StaticRaw("SetForceGC", &ExactCount<&S::SetForceGC>)
      .StaticRaw("NextGotoGC", &ExactCount<&S::NextGotoGC>)
      .StaticRaw("ClearScene", &ClearScene)
      .StaticRaw("Find", &ExactCount<&S::Find>);
}
