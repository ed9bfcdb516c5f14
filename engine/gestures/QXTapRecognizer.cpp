/*
 * Recognises a short touch that stays near its starting point. touchesBegan collects fingers until
 * the required number is down and starts the clock, touchesMoved fails the gesture on too much
 * travel, and touchesEnded compares the elapsed time with the limit.
 */
#include "engine/gestures/QXTapRecognizer.h"

#include "engine/core/Engine.h"
#include "engine/gestures/Gestra.h"

#include <cmath>

namespace {
double Now() {
  engine::Engine* e = engine::Engine::Current();
  // Without a current engine the time stands at 0, so the duration limit never runs out.
  return e ? e->Time().time : 0.0;
}
}  // namespace

bool QXTapRecognizer::touchesBegan(std::vector<QXTouch*>& touches) {
  double now = Now();
  if (now > _touchBeganTime + _maxDurationForTapConsideration && _preformedTapsCount > 0 &&
      _preformedTapsCount < numberOfTapsRequired)
    setState(QXGestureRecognizerState::FailedOrEnded);
  if (_state != QXGestureRecognizerState::Possible) return false;
  for (QXTouch* t : touches) {
    if (t->phase != engine::TouchPhase::Began) continue;
    _trackingTouches.push_back(t);
    if (static_cast<int>(_trackingTouches.size()) == numberOfTouchesRequired) break;
  }
  // With too few fingers the state stays Possible and those found stay tracked, so another may
  // complete the set in a later call.
  if (static_cast<int>(_trackingTouches.size()) != numberOfTouchesRequired) return false;
  _touchBeganTime = now;
  _preformedTapsCount = 0;
  _state = QXGestureRecognizerState::Began;
  return true;
}

void QXTapRecognizer::touchesMoved(std::vector<QXTouch*>& touches) {
  if (_state != QXGestureRecognizerState::Began) return;
  float perCm = Gestra::ScreenPixelsPerCm();
  for (QXTouch* t : touches) {
    if (!isTrackingTouch(t)) continue;
    float dx = std::fabs(t->position.x - t->startPosition.x) / perCm;
    float dy = std::fabs(t->position.y - t->startPosition.y) / perCm;
    // Each axis is tested alone: with a limit of 1 cm, 0.9 across and 0.9 up still passes.
    if (dx > _maxDeltaMovementForTapConsideration || dy > _maxDeltaMovementForTapConsideration) {
      setState(QXGestureRecognizerState::FailedOrEnded);
      return;
    }
  }
}

void QXTapRecognizer::touchesEnded(std::vector<QXTouch*>&) {
  if (_state == QXGestureRecognizerState::Began && Now() <= _touchBeganTime + _maxDurationForTapConsideration) {
    ++_preformedTapsCount;
    if (_preformedTapsCount == numberOfTapsRequired) setState(QXGestureRecognizerState::Recognized);
  } else {
    setState(QXGestureRecognizerState::FailedOrEnded);
  }
}
