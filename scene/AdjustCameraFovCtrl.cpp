/*
 * Widens a camera's field of view so that a screen narrower than the design still shows the
 * design's width. OnCameraChange takes the design size from the config on the camera's object, and
 * marks that config so that repeated calls do not widen again.
 */
#include "scene/AdjustCameraFovCtrl.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/world/Camera.h"

#include <cmath>

float AdjustCameraFovCtrl::GetAdjustHFovRate(float _fDefaultWidth, float _fDefaultHeight) {
  engine::Engine* engine = engine::Engine::Current();
  if (!engine || _fDefaultHeight == 0.f) return m_fAdjustHFovRate;
  float w = static_cast<float>(engine->App().screenWidth), h = static_cast<float>(engine->App().screenHeight);
  if (w <= 0.f || h <= 0.f) return m_fAdjustHFovRate;
  float screen = w / h;
  if (screen < 1.f) screen = 1.f / screen;
  float design = _fDefaultWidth / _fDefaultHeight;
  // A 1334x750 design on a 1024x768 screen gives 1.7787 / 1.3333, about 1.334.
  if (design > screen) m_fAdjustHFovRate = design / screen;
  return m_fAdjustHFovRate;
}

void AdjustCameraFovCtrl::OnCameraChange(engine::Camera* _kCamera) {
  if (!_kCamera) {
    engine::LogError("_kCamera == null");
    return;
  }
  auto* cfg = _kCamera->GetGameObject().GetComponent<AdjustCamFovCfg>();
  if (!cfg || cfg->IsAdjust()) return;
  float rate = GetAdjustHFovRate(cfg->DefaultWidth, cfg->DefaultHeight);
  // The rate scales the tangent of the half angle, not the angle itself: 60 degrees at 1.334
  // becomes about 75.2.
  _kCamera->fieldOfView =
      2.f * std::atan(std::tan(_kCamera->fieldOfView * engine::kDeg2Rad / 2.f) * rate) * engine::kRad2Deg;
  cfg->SetIsAdjust(true);
}
