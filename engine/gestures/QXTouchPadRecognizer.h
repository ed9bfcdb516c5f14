#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/gestures/QXAbstractGestureRecognizer.h"

// A touch pad over its frame: `value` is the fingers' mean offset from the frame's centre, each axis
// scaled to -1..1 by half the frame's size and shaped by `inputCurve`. Ends when any tracked finger lifts.
class QXTouchPadRecognizer : public QXAbstractGestureRecognizer {
 public:
  explicit QXTouchPadRecognizer(QXRect frame) { boundaryFrame = frame; }

  engine::AnimationCurve inputCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  engine::Vector2 value{0.f};
  GestureEvent<QXTouchPadRecognizer> gestureRecognizedEvent;
  GestureEvent<QXTouchPadRecognizer> gestureCompleteEvent;

  const char* ClassName() const override { return "QXTouchPadRecognizer"; }
  // "[QXTouchPadRecognizer] state: s, value: (x, y)".
  std::string ToString() const override;

 protected:
  bool touchesBegan(std::vector<QXTouch*>& touches) override;
  void touchesMoved(std::vector<QXTouch*>& touches) override;
  void touchesEnded(std::vector<QXTouch*>& touches) override;
  void fireRecognizedEvent() override { gestureRecognizedEvent.Fire(*this); }
};
