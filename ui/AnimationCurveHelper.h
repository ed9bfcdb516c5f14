#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <vector>

// Bends a column of entries along a curve: each entry's horizontal offset follows `positionCurve` of its
// vertical distance from a middle point, so the column looks like the rim of a wheel. It bends from
// SetAnimationCurveData until it is disabled.
class AnimationCurveHelper : public engine::Component {
 public:
  engine::AnimationCurve positionCurve;

  // Stacks the active children around `midObj`'s height and starts bending; no active child bends nothing.
  void SetAnimationCurveData(engine::GameObject* midObj);
  void OpenDebugMode(bool setting) { DebugMode = setting; }
  bool Bending() const { return isInit; }

 protected:
  void Update() override;
  void OnDisable() override { isInit = false; }

 private:
  std::vector<engine::Ref<engine::GameObject>> GoList;
  std::vector<engine::Vector2> originalGoPos;
  float midPosY = 0;
  bool DebugMode = false;
  bool isInit = false;
  bool isIpad = false;
};
