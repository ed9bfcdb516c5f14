#pragma once

#include "engine/core/Component.h"
#include "engine/script/LuaFunction.h"

namespace engine {

class LuaState;

// The binding layer's per-frame driver. In the per-frame pass it fires FixedBeat(fixedDelta) once per
// whole fixed step of scaled time owed, then FrameBeat(deltaTime, unscaledDeltaTime); in the late pass
// LateBeat(), then it reclaims released references. Script errors in the handlers end that hook (the
// engine logs them); the next frame runs normally.
class ScriptLooper : public Component {
 public:
  static constexpr double kFixedDelta = 1.0 / 60;

  // Starts driving `state` (started: its library defines the beats); null stops.
  void SetState(LuaState* state);
  LuaState* State() const { return state_; }

 protected:
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override { SetState(nullptr); }

 private:
  LuaState* state_ = nullptr;
  LuaFunction frameBeat_, lateBeat_, fixedBeat_;
  double fixedElapsed_ = 0;
  uint64_t fixedDone_ = 0;
};

}  // namespace engine
