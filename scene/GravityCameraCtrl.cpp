/*
 * Turns changes in the acceleration reading into a small rotation. A camera change sets the rest
 * reading, and each late update moves both rest and rotation.
 */
#include "scene/GravityCameraCtrl.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Slerp.h"
#include "engine/world/Camera.h"

namespace {

engine::Vector3 Reading() {
  engine::Input* input = engine::Input::Current();
  return input ? input->Acceleration() : engine::Vector3(0.f);
}

}  // namespace

void GravityCameraCtrl::OnCameraChange(engine::Camera* _kCamera) {
  m_kGCamCfg = _kCamera ? _kCamera->GetGameObject().GetComponent<GravityCameraCfg>() : nullptr;
  engine::Vector3 reading = Reading();
  base_x = reading.x;
  base_y = reading.y;
}

void GravityCameraCtrl::OnLateUpdate() {
  GravityCameraCfg* cfg = m_kGCamCfg.Get();
  if (!cfg) return;
  engine::Vector3 reading = Reading();
  // Without an engine the frame time is 0, so t is 0 and nothing moves.
  engine::Engine* engine = engine::Engine::Current();
  float dt = engine ? static_cast<float>(engine->Time().deltaTime) : 0.f;
  float t = engine::math::Clamp01(dt * cfg->SmoothRotateSpeed);
  // The tilt is measured from the rest reading before this frame's step: an x change of 0.1 at
  // YSpeed 7.5 gives a y angle of -0.75.
  float bx = base_x, by = base_y;
  base_x = engine::math::Lerp(bx, reading.x, t);
  base_y = engine::math::Lerp(by, reading.y, t);
  engine::Quaternion target =
      engine::math::Euler({(reading.y - by) * cfg->XSpeed, -(reading.x - bx) * cfg->YSpeed, 0.f});
  rotate = engine::math::Lerp(rotate, target, t);
}

engine::Quaternion GravityCameraCtrl::GetGravityRotate() const {
  return m_kGCamCfg ? rotate : engine::math::Identity();
}
