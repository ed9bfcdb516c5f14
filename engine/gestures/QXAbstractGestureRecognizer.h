#pragma once

#include "engine/gestures/QXTouch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Base of the gesture recognisers: follows the touches it tracks and reports through its state.
class QXAbstractGestureRecognizer {
 public:
  virtual ~QXAbstractGestureRecognizer() = default;

  bool enabled = true;
  std::optional<QXRect> boundaryFrame;  // none: the whole screen
  uint32_t zIndex = 0;
  // Whether the gesture began over the UI, and the UI element hit (null for excluded modules).
  bool isOnOGUI = false;
  engine::GameObject* isOnOGUI_Obj = nullptr;
  bool MoveIsCheckStationary = false;
  bool alwaysSendTouchesMoved = false;

  QXGestureRecognizerState state() const { return _state; }
  // Recognised states fire the event; ended and recognised states then reset.
  void setState(QXGestureRecognizerState value);
  virtual void reset();
  void recognizeTouches(std::vector<QXTouch*>& touches);
  // Mean position of the tracked touches; zero with none.
  engine::Vector2 touchLocation() const;
  engine::Vector2 startTouchLocation() const;
  bool isTrackingTouch(const QXTouch* t) const;
  bool isTrackingAnyTouch(const std::vector<QXTouch*>& touches) const;
  bool shouldAttemptToRecognize() const;
  // Raycasters whose hits never count as the touched element (all recognisers share the list).
  static void AddExcludeUIModuleList(const std::string& _sModuleName);
  static const std::vector<std::string>& ExcludeUIModuleList() { return excludeUIModuleList; }

  // "[class] state: s, location: (x, y), zIndex: z".
  virtual std::string ToString() const;
  virtual const char* ClassName() const = 0;
  bool CompareTo(const QXAbstractGestureRecognizer& other) const { return zIndex < other.zIndex; }

 protected:
  virtual bool touchesBegan(std::vector<QXTouch*>& touches);
  virtual void touchesMoved(std::vector<QXTouch*>&) {}
  virtual void touchesEnded(std::vector<QXTouch*>&) {}
  virtual void fireRecognizedEvent() = 0;
  static std::string Text(engine::Vector2 v);
  static const char* StateName(QXGestureRecognizerState s);

  QXGestureRecognizerState _state = QXGestureRecognizerState::Possible;
  std::vector<QXTouch*> _trackingTouches;

 private:
  void CheckUI();
  std::vector<QXTouch*> TrackedAmong(const std::vector<QXTouch*>& touches) const;

  std::vector<QXTouch*> _subsetOfTouchesBeingTrackedApplicableToCurrentRecognizer;
  bool _sentTouchesBegan = false, _sentTouchesMoved = false, _sentTouchesEnded = false;
  static std::vector<std::string> excludeUIModuleList;
};
