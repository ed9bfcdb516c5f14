#pragma once

#include "engine/gestures/QXAbstractGestureRecognizer.h"

// A pan of one or two fingers: recognised once the fingers have moved `minDistanceToPanCm` in total, then
// reported on every move step, and completed when the last finger lifts.
class QXPanRecognizer : public QXAbstractGestureRecognizer {
 public:
  explicit QXPanRecognizer(float minPanDistanceCm = 0.5f) : _minDistanceToPanCm(minPanDistanceCm) {}

  engine::Vector2 deltaTranslation{0.f};
  float deltaTranslationCm = 0;
  int minimumNumberOfTouches = 1;
  int maximumNumberOfTouches = 2;
  float totalDeltaMovementInCm = 0;
  GestureEvent<QXPanRecognizer> gestureRecognizedEvent;
  GestureEvent<QXPanRecognizer> gestureCompleteEvent;

  float minDistanceToPanCm() const { return _minDistanceToPanCm; }
  void setMinDistanceToPanCm(float cm) { _minDistanceToPanCm = cm; }
  engine::Vector2 startPoint() const { return _startPoint; }
  engine::Vector2 endPoint() const { return _endPoint; }

  const char* ClassName() const override { return "QXPanRecognizer"; }
  std::string ToString() const override;

 protected:
  bool touchesBegan(std::vector<QXTouch*>& touches) override;
  void touchesMoved(std::vector<QXTouch*>& touches) override;
  void touchesEnded(std::vector<QXTouch*>& touches) override;
  void fireRecognizedEvent() override { gestureRecognizedEvent.Fire(*this); }

 private:
  bool TrackedCountOk() const;

  engine::Vector2 _previousLocation{0.f};
  float _minDistanceToPanCm;
  engine::Vector2 _startPoint{0.f};
  engine::Vector2 _endPoint{0.f};
};
