/*
 * Counts frame time on a context object and runs an action once; an empty action_ marks the call
 * as ended, which Kill and Update both check first.
 */
#include "engine/anim/DelayedCall.h"

#include "engine/core/Engine.h"

namespace engine {

DelayedCall* DelayedCall::After(GameObject& context, float seconds, std::function<void()> action) {
  if (!action) return nullptr;
  auto* call = context.AddComponent<DelayedCall>();
  call->action_ = std::move(action);
  call->seconds_ = seconds;
  return call;
}

void DelayedCall::Kill() {
  if (!action_) return;
  action_ = nullptr;
  GetEngine().Destroy(this);
}

void DelayedCall::Update() {
  if (!action_) return;
  elapsed_ += GetEngine().Time().deltaTime;
  if (!ReachedDuration(elapsed_, seconds_)) return;
  // The call is ended before the action runs, so a Kill from inside the action finds nothing to
  // do.
  auto action = std::move(action_);
  action_ = nullptr;
  GetEngine().Destroy(this);
  action();
}

}  // namespace engine
