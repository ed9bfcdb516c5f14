/*
 * Declares the tap recogniser with its two limits, which are fixed at construction, and the public
 * counts a caller may change afterwards.
 */
#pragma once

#include "engine/gestures/QXAbstractGestureRecognizer.h"

// A tap: the touch ends within the time limit (scaled seconds) and moves less than the limit (cm) on
// each axis.
class QXTapRecognizer : public QXAbstractGestureRecognizer {
 public:
  // Half a second and one centimetre by default.
  QXTapRecognizer() : QXTapRecognizer(0.5f, 1.f) {}
  QXTapRecognizer(float maxDurationForTapConsideration, float maxDeltaMovementForTapConsiderationCm)
      : _maxDurationForTapConsideration(maxDurationForTapConsideration),
        _maxDeltaMovementForTapConsideration(maxDeltaMovementForTapConsiderationCm) {}

  int numberOfTapsRequired = 1;
  // Tracking stops at exactly this many fingers, and the clock starts when the last of them lands.
  int numberOfTouchesRequired = 1;
  GestureEvent<QXTapRecognizer> gestureRecognizedEvent;

  const char* ClassName() const override { return "QXTapRecognizer"; }

 protected:
  bool touchesBegan(std::vector<QXTouch*>& touches) override;
  void touchesMoved(std::vector<QXTouch*>& touches) override;
  void touchesEnded(std::vector<QXTouch*>& touches) override;
  void fireRecognizedEvent() override { gestureRecognizedEvent.Fire(*this); }

 private:
  float _maxDurationForTapConsideration;
  float _maxDeltaMovementForTapConsideration;
  // On the engine's scaled clock, in seconds, like the duration limit it is added to.
  double _touchBeganTime = 0;
  int _preformedTapsCount = 0;
};
