/*
 * Tracks the fingers inside a frame and tells listeners when touching starts and stops there. A
 * finger enters by going down or by sliding in, and leaves by sliding out or lifting. Each path
 * updates _trackingTouches first, then the state, and last calls Entered or Exited, which decide
 * from the number of tracked touches.
 */
#include "engine/gestures/QXAnyTouchRecognizer.h"

#include <algorithm>

namespace {
bool Lifted(const QXTouch* t) {
  return t->phase == engine::TouchPhase::Ended || t->phase == engine::TouchPhase::Canceled;
}
}  // namespace

bool QXAnyTouchRecognizer::touchesBegan(std::vector<QXTouch*>& touches) {
  // Once a finger is in, the state is no longer Possible; a further finger is then picked up by
  // touchesMoved.
  if (_state != QXGestureRecognizerState::Possible) return false;
  auto first = std::find_if(touches.begin(), touches.end(),
                            [](const QXTouch* t) { return t->phase == engine::TouchPhase::Began; });
  if (first == touches.end()) return false;
  _trackingTouches.push_back(*first);
  setState(QXGestureRecognizerState::RecognizedAndStillRecognizing);
  Entered();
  // Claims the new touches when zIndex is above 0, as recognizeTouches describes.
  return true;
}

// Gets every touch of the pass, because the constructor sets alwaysSendTouchesMoved; that is how a
// finger that went down outside can be noticed sliding in.
void QXAnyTouchRecognizer::touchesMoved(std::vector<QXTouch*>& touches) {
  for (QXTouch* t : touches) {
    // A finger lifting in this frame is not a finger entering: it gets its end, not a new track.
    if (Lifted(t)) continue;
    bool inside = !boundaryFrame || boundaryFrame->contains(t->position);
    if (inside && !isTrackingTouch(t)) {
      _trackingTouches.push_back(t);
      setState(QXGestureRecognizerState::RecognizedAndStillRecognizing);
      Entered();
    } else if (!inside && isTrackingTouch(t)) {
      std::erase(_trackingTouches, t);
      setState(QXGestureRecognizerState::FailedOrEnded);
      Exited();
    }
  }
}

void QXAnyTouchRecognizer::touchesEnded(std::vector<QXTouch*>& touches) {
  for (QXTouch* t : touches) {
    // The list may also hold tracked fingers that are still down, and these must not be ended
    // here.
    if (!Lifted(t) || !isTrackingTouch(t)) continue;
    std::erase(_trackingTouches, t);
    setState(QXGestureRecognizerState::FailedOrEnded);
    Exited();
  }
}

void QXAnyTouchRecognizer::Entered() {
  // The touch is already in the list at this point, so a count of 1 means it is the first; a
  // second finger makes it 2 and fires nothing.
  if (_trackingTouches.size() == 1) onEnteredEvent.Fire(*this);
}

void QXAnyTouchRecognizer::Exited() {
  if (_trackingTouches.empty()) onExitedEvent.Fire(*this);
}
