/*
 * Turns the position of the tracked fingers within a frame into a two-axis value. Touching down
 * computes the value at once through touchesMoved, each move refreshes it, and the end of a touch
 * resets it to zero.
 */
#include "engine/gestures/QXTouchPadRecognizer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

bool QXTouchPadRecognizer::touchesBegan(std::vector<QXTouch*>& touches) {
  // Fingers landing after the pad is in use are not tracked.
  if (_state != QXGestureRecognizerState::Possible) return false;
  for (QXTouch* t : touches)
    if (t->phase == engine::TouchPhase::Began) _trackingTouches.push_back(t);
  if (!_trackingTouches.empty()) {
    _state = QXGestureRecognizerState::Began;
    touchesMoved(touches);
  }
  return false;
}

void QXTouchPadRecognizer::touchesMoved(std::vector<QXTouch*>&) {
  if (_state != QXGestureRecognizerState::Began && _state != QXGestureRecognizerState::RecognizedAndStillRecognizing)
    return;
  QXRect frame = boundaryFrame.value_or(QXRect{});
  engine::Vector2 v = touchLocation() - frame.center();
  engine::Vector2 half{frame.width / 2, frame.height / 2};
  // The curve sees only 0..1 and the sign is put back afterwards, so both directions share one
  // shape. In a frame 200 wide, an offset of -50 scales to -0.5, and the linear curve gives -0.5.
  auto shape = [this](float offset, float halfSize) {
    float scaled = std::clamp(offset / halfSize, -1.f, 1.f);
    return inputCurve.Evaluate(std::fabs(scaled)) * (scaled < 0 ? -1.f : 1.f);
  };
  value = {shape(v.x, half.x), shape(v.y, half.y)};
  setState(QXGestureRecognizerState::RecognizedAndStillRecognizing);
}

void QXTouchPadRecognizer::touchesEnded(std::vector<QXTouch*>& touches) {
  for (QXTouch* t : touches)
    if (t->phase == engine::TouchPhase::Ended || t->phase == engine::TouchPhase::Canceled)
      std::erase(_trackingTouches, t);
  // Fired before the value is cleared, so handlers can still read the last one.
  if (_state == QXGestureRecognizerState::RecognizedAndStillRecognizing) gestureCompleteEvent.Fire(*this);
  value = engine::Vector2(0.f);
  setState(QXGestureRecognizerState::FailedOrEnded);
}

std::string QXTouchPadRecognizer::ToString() const {
  return fmt::format("[{}] state: {}, value: {}", ClassName(), StateName(_state), Text(value));
}
