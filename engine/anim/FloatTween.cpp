/*
 * Turns elapsed time into an eased factor for OnUpdate; Restart resets the clock, Update advances
 * it, and both end through Finish.
 */
#include "engine/anim/FloatTween.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

float FloatTween::Ease(Method method, float f) {
  switch (method) {
    case Method::EaseIn:
      return f * f;
    case Method::EaseOut:
      return 1 - (1 - f) * (1 - f);
    case Method::EaseInOut:
      // The two halves meet: at 0.5 both formulas give 0.5.
      return f < 0.5f ? 2 * f * f : 1 - 2 * (1 - f) * (1 - f);
    case Method::Linear:
      break;
  }
  return f;
}

void FloatTween::Restart() {
  elapsed_ = 0;
  SetEnabled(true);
  if (duration <= 0) Finish();
}

void FloatTween::Finish() {
  OnUpdate(Ease(method, 1), true);
  SetEnabled(false);
}

void FloatTween::Update() {
  const auto& time = GetEngine().Time();
  elapsed_ += ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
  if (!ReachedDuration(elapsed_, delay)) return;
  // Testing duration first keeps a 0 from reaching the division below.
  if (duration <= 0 || ReachedDuration(elapsed_, delay + duration)) {
    Finish();
    return;
  }
  // With delay 1, duration 2 and 1.5 elapsed, the linear factor is 0.25, which EaseIn turns into
  // 0.0625.
  OnUpdate(Ease(method, static_cast<float>((elapsed_ - delay) / duration)), false);
}

}  // namespace engine
