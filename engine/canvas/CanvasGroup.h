#pragma once

#include "engine/canvas/Graphic.h"
#include "engine/core/Component.h"

namespace engine {

// Settings for the UI under an object. With `blocksRaycasts` off, no graphic at or under it is hit by a UI
// raycast, so the events go to what lies beneath (a dragged copy lets drop targets see the pointer).
class CanvasGroup : public Component, public RaycastFilter {
 public:
  const char* TypeName() const override { return "CanvasGroup"; }

  bool blocksRaycasts = true;

  bool IsRaycastLocationValid(const Vector2&, const Camera*) override { return blocksRaycasts; }
};

}  // namespace engine
