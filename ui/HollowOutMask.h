#pragma once

#include "engine/canvas/Graphic.h"
#include "engine/core/Object.h"

namespace engine {
class RectTransform;
}

// A full-rectangle graphic with a rectangular hole over a target rectangle (which shares the mask's parent
// space). With `IsHollowEvent` on, clicks inside the hole go to what lies below.
class HollowOutMask : public engine::MaskableGraphic, public engine::RaycastFilter {
 public:
  const char* TypeName() const override { return "HollowOutMask"; }

  bool IsHollowEvent = false;

  // Follows `target` from now on; null clears the hole and stops following.
  void SetTarget(engine::RectTransform* target);
  engine::RectTransform* Target() const { return m_Target.Get(); }
  engine::Vector2 TargetMin() const { return m_targetMin; }
  engine::Vector2 TargetMax() const { return m_targetMax; }

  bool IsRaycastLocationValid(const engine::Vector2& screenPoint, const engine::Camera* eventCamera) override;

 protected:
  void Update() override;
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  void RefreshView();

  engine::Ref<engine::RectTransform> m_Target;
  bool m_bAutoRefresh = false;
  engine::Vector2 m_targetMin{0.f};
  engine::Vector2 m_targetMax{0.f};
};
