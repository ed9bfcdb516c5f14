/*
 * Blends the fog colour's alpha towards 1 or 0 each frame by comparing the camera's height with
 * the fog's, and does nothing unless both components were found.
 */
#include "scene/FogControl.h"

#include "engine/core/Engine.h"
#include "engine/world/Camera.h"
#include "scene/UnderWaterFog.h"

#include <algorithm>

void FogControl::SetUp() {
  if (!camera_) camera_ = GetGameObject().GetComponent<engine::Camera>();
  if (!fog_) fog_ = GetGameObject().GetComponent<UnderWaterFog>();
  UnderWaterFog* fog = fog_.Get();
  engine::Camera* camera = camera_.Get();
  if (fog && camera && camera->GetTransform().Position().y >= fog->height) fog->fogColor.a = 0;
}

void FogControl::Update() {
  UnderWaterFog* fog = fog_.Get();
  engine::Camera* camera = camera_.Get();
  if (!fog || !camera) return;
  float dt = static_cast<float>(GetEngine().Time().deltaTime);
  if (FadeSpeed != 0) Rate = std::clamp(Rate + dt / FadeSpeed, 0.f, std::max(FadeSpeed, 0.f));
  float& alpha = fog->fogColor.a;
  if (camera->GetTransform().Position().y <= fog->height) {
    if (!fog->Enabled()) fog->SetEnabled(true);
    alpha = engine::math::Lerp(alpha, 1.f, Rate);
  } else {
    // Fading out uses twice the blend factor; at 0.01 or less the fog component is switched off
    // until the camera dips again.
    alpha = engine::math::Lerp(alpha, 0.f, 2.f * Rate);
    if (alpha <= 0.01f) fog->SetEnabled(false);
  }
}
