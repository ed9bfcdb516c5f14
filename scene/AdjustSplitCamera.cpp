/*
 * Compares the design aspect with the screen's, then either widens the field of view through the
 * tangent of its half angle or shrinks and shifts the viewport. isAdjust is set only at the end,
 * so a return for a missing camera or size lets a later call try again.
 */
#include "scene/AdjustSplitCamera.h"

#include "engine/core/Engine.h"
#include "engine/world/Camera.h"

#include <cmath>

void AdjustSplitCamera::Adjust() {
  if (isAdjust) return;
  auto* camera = GetGameObject().GetComponent<engine::Camera>();
  const engine::Application& app = GetEngine().App();
  if (!camera || app.screenWidth <= 0 || app.screenHeight <= 0 || DefaultWidth <= 0 || DefaultHeight <= 0) return;
  float design = DefaultWidth / DefaultHeight;
  float screen = static_cast<float>(app.screenWidth) / static_cast<float>(app.screenHeight);
  if (screen < 1.f) screen = 1.f / screen;
  if (screen < design) {
    float half = std::tan(camera->fieldOfView * 0.5f * engine::kDeg2Rad);
    camera->fieldOfView = 2.f * std::atan(design * half / screen) * engine::kRad2Deg;
  } else {
    engine::Rect& view = camera->rect;
    // A 1.5 design on a 2.0 screen turns a full view into width 0.75 and x 0.125, with equal bars.
    view.width = design * view.width / screen;
    view.x = design * view.x / screen + (1.f - design / screen) / 2.f;
  }
  isAdjust = true;
}
