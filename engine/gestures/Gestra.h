#pragma once

#include "engine/core/Component.h"
#include "engine/gestures/QXAbstractGestureRecognizer.h"

#include <array>
#include <vector>

// The gesture manager: reads the device's touches once per frame and hands them to the registered
// recognisers, in list order.
class Gestra : public engine::Component {
 public:
  static constexpr float kCentimetersPerInch = 2.54f;

  bool autoScaleRectsAndDistances = true;
  bool shouldAutoUpdateTouches = true;
  engine::Vector2 _designTimeResolution{320.f, 180.f};
  int maxTouchesToProcess = 2;
  engine::Vector2 runtimeScaleModifier{1.f, 1.f};
  float runtimeDistanceModifier = 1.f;

  // The one manager: found among the scene's objects, or made on a new object "Gestra" kept across loads.
  // Null without an engine.
  static Gestra* instance();
  // The manager if there is one; never makes it.
  static Gestra* existing();

  // Appends (no duplicate check); a recogniser with zIndex above 0 re-sorts the list, highest first.
  static void addGestureRecognizer(QXAbstractGestureRecognizer* recognizer);
  // Resets and removes a registered recogniser; an unregistered one is logged and changes nothing.
  static void removeGestureRecognizer(QXAbstractGestureRecognizer* recognizer);
  static void removeAllGestureRecognizers();
  static void updateTouches();
  // Screen dots per inch / 2.54; a reported 0 dpi counts as 160.
  static float ScreenPixelsPerCm();
  // Where the UI check looks; null (the default) means no event system.
  static void SetUIHitTest(const UIHitTest* test);
  static const UIHitTest* GetUIHitTest();

  void setupRuntimeScale();
  const std::vector<QXAbstractGestureRecognizer*>& Recognizers() const { return _gestureRecognizers; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  void FrameStep();

  std::vector<QXAbstractGestureRecognizer*> _gestureRecognizers;
  std::vector<QXTouch> _touchCache;
  std::vector<QXTouch*> _liveTouches;
  bool _shouldCheckForLostTouches = false;
};
