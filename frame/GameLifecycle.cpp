/*
 * Default check: reports finished at once, without waiting a frame.
 */
#include "frame/GameLifecycle.h"

engine::Routine GameLifecycle::CheckAppState(std::function<void()> onFinish) {
  if (onFinish) onFinish();
  co_return;
}
