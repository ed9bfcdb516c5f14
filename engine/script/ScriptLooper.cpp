#include "engine/script/ScriptLooper.h"

#include "engine/core/Engine.h"
#include "engine/script/LuaState.h"

namespace engine {
namespace {

// event:Fire bound to the event table, or empty when the library does not define the event.
LuaFunction BeatFire(lua_State* L, const char* name) {
  int top = lua_gettop(L);
  lua_getglobal(L, name);
  LuaFunction fire;
  if (lua_istable(L, -1)) {
    LuaRef self(L, -1);
    lua_getfield(L, -1, "Fire");
    if (lua_isfunction(L, -1)) fire = LuaFunction(LuaRef(L, -1), std::move(self));
  }
  lua_settop(L, top);
  return fire;
}

}  // namespace

void ScriptLooper::SetState(LuaState* state) {
  state_ = state;
  fixedElapsed_ = 0;
  fixedDone_ = 0;
  frameBeat_.Release();
  lateBeat_.Release();
  fixedBeat_.Release();
  if (!state || !state->L()) return;
  frameBeat_ = BeatFire(state->L(), "FrameBeat");
  lateBeat_ = BeatFire(state->L(), "LateBeat");
  fixedBeat_ = BeatFire(state->L(), "FixedBeat");
}

void ScriptLooper::Update() {
  if (!state_ || !state_->L()) return;
  const TimeState& time = GetEngine().Time();
  fixedElapsed_ += time.deltaTime;
  // Whole steps owed, counted from the total so rounding never drifts; the epsilon absorbs dt = 1/60 sums.
  auto owed = static_cast<uint64_t>((fixedElapsed_ + 1e-9) / kFixedDelta);
  while (fixedDone_ < owed) {
    ++fixedDone_;
    state_->CountFixedStep();
    fixedBeat_.Call(kFixedDelta);
  }
  frameBeat_.Call(time.deltaTime, time.unscaledDeltaTime);
}

void ScriptLooper::LateUpdate() {
  if (!state_ || !state_->L()) return;
  lateBeat_.Call();
  state_->CollectReleased();
}

}  // namespace engine
