/*
 * Turns the movement of a small group of tracked fingers into a pan. Fingers join in touchesBegan,
 * touchesMoved adds up their travel until it reaches the minimum distance, and touchesEnded drops
 * lifted fingers and closes the pan once too few remain. The methods share _previousLocation,
 * which has to be taken again whenever the set of fingers changes, or the next delta would include
 * the jump between two sets.
 */
#include "engine/gestures/QXPanRecognizer.h"

#include "engine/gestures/Gestra.h"

#include <fmt/format.h>

#include <cmath>

bool QXPanRecognizer::TrackedCountOk() const {
  int n = static_cast<int>(_trackingTouches.size());
  return n >= minimumNumberOfTouches && n <= maximumNumberOfTouches;
}

bool QXPanRecognizer::touchesBegan(std::vector<QXTouch*>& touches) {
  // One finger too many fails the whole gesture, even a pan already under way.
  if (static_cast<int>(_trackingTouches.size() + touches.size()) > maximumNumberOfTouches) {
    setState(QXGestureRecognizerState::FailedOrEnded);
    return false;
  }
  bool open = _state == QXGestureRecognizerState::Possible ||
              ((_state == QXGestureRecognizerState::Began ||
                _state == QXGestureRecognizerState::RecognizedAndStillRecognizing) &&
               static_cast<int>(_trackingTouches.size()) < maximumNumberOfTouches);
  if (!open) return false;
  for (QXTouch* t : touches) {
    if (t->phase != engine::TouchPhase::Began) continue;
    _trackingTouches.push_back(t);
    if (static_cast<int>(_trackingTouches.size()) == maximumNumberOfTouches) break;
  }
  if (!touches.empty()) _startPoint = touches.front()->position;
  if (TrackedCountOk()) {
    _previousLocation = touchLocation();
    // A finger joining before recognition restarts the distance; one joining a recognised pan
    // leaves state and total alone.
    if (_state != QXGestureRecognizerState::RecognizedAndStillRecognizing) {
      totalDeltaMovementInCm = 0;
      _state = QXGestureRecognizerState::Began;
    }
  }
  return false;
}

void QXPanRecognizer::touchesMoved(std::vector<QXTouch*>&) {
  if (!TrackedCountOk()) return;
  engine::Vector2 location = touchLocation();
  deltaTranslation = location - _previousLocation;
  deltaTranslationCm = glm::length(deltaTranslation) / Gestra::ScreenPixelsPerCm();
  _previousLocation = location;
  if (_state == QXGestureRecognizerState::Began) {
    // This sums path length, not displacement: with a 0.5 cm minimum, 0.3 cm right and then 0.3 cm
    // back gives 0.6 and recognises the pan.
    totalDeltaMovementInCm += deltaTranslationCm;
    if (std::fabs(totalDeltaMovementInCm) >= _minDistanceToPanCm)
      setState(QXGestureRecognizerState::RecognizedAndStillRecognizing);
  } else {
    setState(QXGestureRecognizerState::RecognizedAndStillRecognizing);
  }
}

void QXPanRecognizer::touchesEnded(std::vector<QXTouch*>& touches) {
  // Read before the erase below, so the lifted fingers still count towards the end point.
  _endPoint = touchLocation();
  for (QXTouch* t : touches)
    if (t->phase == engine::TouchPhase::Ended || t->phase == engine::TouchPhase::Canceled)
      std::erase(_trackingTouches, t);
  if (static_cast<int>(_trackingTouches.size()) < minimumNumberOfTouches) {
    // Fired before the state changes, so handlers still see a recognised pan; one that never got
    // that far ends silently.
    if (_state == QXGestureRecognizerState::RecognizedAndStillRecognizing) gestureCompleteEvent.Fire(*this);
    setState(QXGestureRecognizerState::FailedOrEnded);
    return;
  }
  _previousLocation = touchLocation();
  setState(QXGestureRecognizerState::RecognizedAndStillRecognizing);
}

std::string QXPanRecognizer::ToString() const {
  return fmt::format("[{}] state: {}, location: {}, deltaTranslation: {}", ClassName(), StateName(_state),
                     Text(touchLocation()), Text(deltaTranslation));
}
