#pragma once

#include "engine/gestures/QXTouch.h"

// The gesture library's UI check over the canvas layer's current event system.
class CanvasUIHitTest : public UIHitTest {
 public:
  bool HasEventSystem() const override;
  bool IsPointerOverUI(engine::Vector2 screen) const override;
  engine::GameObject* Selected() const override;
  std::vector<Hit> RaycastAll(engine::Vector2 screen) const override;
};
