#pragma once

#include "engine/gestures/QXAbstractGestureRecognizer.h"

// Fingers entering and leaving its frame: `onEnteredEvent` when the first finger is in, `onExitedEvent`
// when none is left. Sees every move, tracked or not.
class QXAnyTouchRecognizer : public QXAbstractGestureRecognizer {
 public:
  explicit QXAnyTouchRecognizer(QXRect frame) {
    boundaryFrame = frame;
    alwaysSendTouchesMoved = true;
  }

  GestureEvent<QXAnyTouchRecognizer> onEnteredEvent;
  GestureEvent<QXAnyTouchRecognizer> onExitedEvent;

  const char* ClassName() const override { return "QXAnyTouchRecognizer"; }

 protected:
  bool touchesBegan(std::vector<QXTouch*>& touches) override;
  void touchesMoved(std::vector<QXTouch*>& touches) override;
  void touchesEnded(std::vector<QXTouch*>& touches) override;
  void fireRecognizedEvent() override {}

 private:
  void Entered();
  void Exited();
};
