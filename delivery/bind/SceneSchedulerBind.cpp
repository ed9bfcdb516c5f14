#include "delivery/bind/SceneSchedulerBind.h"

#include "delivery/scenes/SceneSchedulerNative.h"
#include "engine/script/Bind.h"

namespace {

constexpr char kPrefix[] = "invalid arguments to method: SceneSchedulerNative.";

// The scheduler's operations take exactly their arguments: any other count is the script's error.
template <auto F, const char* Name>
int Exact(lua_State* L) {
  using Fn = engine::script::detail::Fn<decltype(F)>;
  if (lua_gettop(L) != static_cast<int>(Fn::arity)) return luaL_error(L, "%s%s", kPrefix, Name);
  return engine::script::detail::Invoke(L, F, std::make_index_sequence<Fn::arity>{});
}

using S = SceneSchedulerNative;
constexpr char kAddScene[] = "AddScene";
constexpr char kSetMainScene[] = "SetMainScene";
constexpr char kSetPreloadScene[] = "SetPreloadScene";
constexpr char kGoto[] = "Goto";
constexpr char kIsBusy[] = "IsBusy";
constexpr char kGetLoadProgress[] = "GetLoadProgress";
constexpr char kSetFadeDuration[] = "SetFadeDuration";
constexpr char kSetNeedLoading[] = "SetNeedLoading";
constexpr char kSetForceGC[] = "SetForceGC";
constexpr char kNextGotoGC[] = "NextGotoGC";
constexpr char kFind[] = "Find";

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
  return luaL_error(L, "%sClearScene", kPrefix);
}

}  // namespace

void BindSceneScheduler(lua_State* L) {
  engine::script::Class<S, engine::Component>(L, "SceneSchedulerNative")
      .StaticRaw("AddScene", &Exact<&S::AddScene, kAddScene>)
      .StaticRaw("SetMainScene", &Exact<&S::SetMainScene, kSetMainScene>)
      .StaticRaw("SetPreloadScene", &Exact<&S::SetPreloadScene, kSetPreloadScene>)
      .StaticRaw("Goto", &Exact<&S::Goto, kGoto>)
      .StaticRaw("IsBusy", &Exact<&S::IsBusy, kIsBusy>)
      .StaticRaw("GetLoadProgress", &Exact<&S::GetLoadProgress, kGetLoadProgress>)
      .StaticRaw("SetFadeDuration", &Exact<&S::SetFadeDuration, kSetFadeDuration>)
      .StaticRaw("SetNeedLoading", &Exact<&S::SetNeedLoading, kSetNeedLoading>)
      .StaticRaw("SetForceGC", &Exact<&S::SetForceGC, kSetForceGC>)
      .StaticRaw("NextGotoGC", &Exact<&S::NextGotoGC, kNextGotoGC>)
      .StaticRaw("ClearScene", &ClearScene)
      .StaticRaw("Find", &Exact<&S::Find, kFind>);
}
