/*
 * Glides the camera module toward a stored pose. MoveTo stores the target and raises m_bDoFocus;
 * each LateUpdate then moves the module part of the way until the position is close enough.
 * SetTarget jumps there and ends the glide. The drag recognizer is registered only between
 * OnEnable and OnDisable.
 */
#include "scene/LerpMoveCamera.h"

#include "engine/core/Engine.h"
#include "engine/gestures/Gestra.h"
#include "engine/math/Slerp.h"
#include "scene/CameraModule.h"

#include <cmath>

namespace {

// Compares axis by axis, not by distance: a gap of 0.005 on all three axes passes an epsilon of
// 0.005, though its length is about 0.0087.
bool Within(const engine::Vector3& a, const engine::Vector3& b, float epsilon) {
  engine::Vector3 d = glm::abs(a - b);
  return d.x <= epsilon && d.y <= epsilon && d.z <= epsilon;
}

}  // namespace

CameraModule* LerpMoveCamera::Module() const { return dynamic_cast<CameraModule*>(m_CamModule.lock().get()); }

void LerpMoveCamera::Awake() {
  m_CamModule = ICameraModule::Find();
  m_PanRecognizer.gestureCompleteEvent.Add([this](QXPanRecognizer& pan) {
    if (pan.isOnOGUI || !OnPanFinished) return;
    engine::Vector2 moved = pan.endPoint() - pan.startPoint();
    OnPanFinished(engine::Vector3(moved, 0.f));
  });
}

void LerpMoveCamera::OnEnable() {
  if (m_registered || !Gestra::instance()) return;
  Gestra::addGestureRecognizer(&m_PanRecognizer);
  m_registered = true;
}

void LerpMoveCamera::OnDisable() {
  if (m_registered && Gestra::existing()) Gestra::removeGestureRecognizer(&m_PanRecognizer);
  m_registered = false;
}

void LerpMoveCamera::MoveTo(engine::GameObject* node) {
  if (!node) return;
  MoveTo(node->GetTransform().Position(), node->GetTransform().Rotation());
}

void LerpMoveCamera::MoveTo(const engine::Vector3& pos, const engine::Quaternion& rot) {
  m_kTargetPos = pos;
  m_kTargetRot = rot;
  // Every glide starts at the base speed again, as the last one may have raised it.
  m_fRealSpeed = m_fSpeed;
  m_bDoFocus = true;
}

void LerpMoveCamera::SetTarget(engine::GameObject* node) {
  CameraModule* module = Module();
  if (!module || !node) return;
  module->SetPos(node->GetTransform().Position());
  module->SetRot(node->GetTransform().Rotation());
  // Otherwise the next LateUpdate would pull the camera back toward the old target.
  m_bDoFocus = false;
}

bool LerpMoveCamera::EnableCameraModule() const {
  CameraModule* module = Module();
  return module && module->Enable;
}

void LerpMoveCamera::SetEnableCameraModule(bool on) {
  if (CameraModule* module = Module()) module->Enable = on;
}

void LerpMoveCamera::LateUpdate() {
  CameraModule* module = Module();
  if (!m_bDoFocus || !module) return;
  engine::Vector3 pos = engine::math::Slerp(module->GetPos(), m_kTargetPos, m_fRealSpeed);
  module->SetPos(pos);
  module->SetRot(engine::math::Slerp(module->GetRot(), m_kTargetRot, m_fRealSpeed));
  if (Within(pos, m_kTargetPos, m_fFinishEpsilon)) {
    // Lowered before the callback, so a MoveTo made inside OnMoveFinished keeps its new glide.
    m_bDoFocus = false;
    if (OnMoveFinished) OnMoveFinished();
  } else if (Within(pos, m_kTargetPos, m_fSpeedUpEpsilon)) {
    // At 60 frames per second this adds about 0.0167 a frame: 0.01 becomes 0.0267.
    m_fRealSpeed += static_cast<float>(GetEngine().Time().deltaTime);
  }
}
