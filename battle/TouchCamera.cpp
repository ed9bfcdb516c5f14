/*
 * Orbits the battle camera around a centre node from touch input. Active finds the node and, when
 * switching on, drops old touch state and reads radius and angles from the camera's present pose.
 * While active, Update runs TouchStep, which turns finger movement since the previous step into
 * Rotate or Zoom. Both change the stored angles or radius and end in MoveCamera, which writes the
 * pose to the camera module.
 */
#include "battle/TouchCamera.h"

#include "battle/BattleCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Ray.h"
#include "engine/world/Physics.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/ModuleName.h"
#include "scene/CameraModule.h"

#include <algorithm>

void TouchCamera::Active(bool _bIsActive) {
  isActive = _bIsActive;
  if (!m_kCenter) {
    m_kCenter = GetEngine().Find(CenterPath);
    if (!m_kCenter) engine::LogError("[TouchCamera]no this node:BattleCamera\\Node5_BattleTactics");
  }
  CameraModule* module = GameCameraModule();
  if (!_bIsActive) return;
  // Without this, the first step after switching on could measure its movement from a finger
  // position of an earlier session.
  oldTouchPositions[0].reset();
  oldTouchPositions[1].reset();
  oldRotateMousePosition.reset();
  oldMoveMouseRotation.reset();
  m_eTouchOp = TouchOpType::None;
  engine::GameObject* centre = m_kCenter.Get();
  if (!module || !centre) return;
  distance = std::clamp(glm::distance(module->GetPos(), centre->GetTransform().Position()), DistanceMin, DistanceMax);
  engine::Vector3 angles = engine::math::EulerAngles(module->GetRot());
  x = angles.y;
  y = std::clamp(angles.x, RotateYMin, RotateYMax);
}

void TouchCamera::Update() {
  if (isActive) TouchStep();
}

void TouchCamera::TouchStep() {
  // Without the orbit centre there is nothing to turn around.
  engine::Input* input = engine::Input::Current();
  if (!input || !m_kCenter) return;
  const int count = input->TouchCount();
  if (count == 0) {
    oldTouchPositions[0].reset();
    oldTouchPositions[1].reset();
    m_eTouchOp = TouchOpType::None;
    return;
  }
  const engine::Vector2 p0 = input->GetTouch(0).position;
  if (count == 1) {
    // Turns only if the step before also had exactly one finger. When a second finger has just
    // lifted, the other branch takes a new start position, so the view does not jump.
    if (oldTouchPositions[0] && !oldTouchPositions[1]) {
      if (m_eTouchOp == TouchOpType::Rotate) Rotate(p0.x - oldTouchPositions[0]->x, p0.y - oldTouchPositions[0]->y);
      oldTouchPositions[0] = p0;
    } else {
      oldTouchPositions[0] = p0;
      oldTouchPositions[1].reset();
      m_eTouchOp = TouchOpType::Rotate;
    }
    return;
  }
  const engine::Vector2 p1 = input->GetTouch(1).position;
  if (oldTouchPositions[1]) {
    const float newDistance = glm::length(p0 - p1);
    // Spreading the fingers moves the camera closer: from 100 to 103 apart at speed 1 gives
    // Zoom(3), and a radius of 12 becomes 9.
    Zoom((newDistance - oldTouchDistance) * MobileZoomSeepd);
    oldTouchDistance = newDistance;
  } else {
    oldTouchDistance = glm::length(p0 - p1);
  }
  oldTouchPositions[0] = p0;
  oldTouchPositions[1] = p1;
  oldTouchVector = p0 - p1;
}

void TouchCamera::Rotate(float dx, float dy) {
  x += dx * RotateSpeed;
  // The pitch is held in range while the yaw turns freely. With speed 0.1, a dy of 100 takes a
  // pitch of 40 to 30.
  y = std::clamp(y - dy * RotateSpeed, RotateYMin, RotateYMax);
  MoveCamera();
}

void TouchCamera::Zoom(float d) {
  distance = std::clamp(distance - d, DistanceMin, DistanceMax);
  MoveCamera();
  m_bIsZoom = true;
}

void TouchCamera::MoveCamera() {
  CameraModule* module = GameCameraModule();
  engine::GameObject* centre = m_kCenter.Get();
  if (!module || !centre) return;
  const engine::Quaternion rot = engine::math::Euler({y, x, 0});
  const engine::Vector3 c = centre->GetTransform().Position();
  engine::Vector3 p = c + rot * engine::Vector3(0, 0, -distance);
  const engine::Vector3 before = module->GetPos();
  module->SetRot(rot);
  const engine::Vector3 along = p - c;
  const float length = glm::length(along);
  engine::RaycastHit hit;
  // The length check keeps the division for the ray's direction from dividing by zero.
  if (length > 0 && engine::Physics::Raycast(engine::Ray{c, along / length}, hit, length, ObstacleMask())) {
    // After a zoom, a blocked camera takes its radius from where it stood before this move, so
    // zooming out against an obstacle does not pile up: at 9 from the centre, a radius of 11 falls
    // back to 9.
    if (m_bIsZoom) {
      distance = std::clamp(glm::distance(before, c), DistanceMin, DistanceMax);
      m_bIsZoom = false;
    }
    p = hit.point;
  }
  module->SetPos(p);
}

int TouchCamera::ObstacleMask() {
  if (m_nObstacleMask < 0) {
    // A missing layer (-1) gives the top bit, a negative mask, and is looked up again next time.
    const auto layer = static_cast<unsigned>(engine::Layers::NameToLayer("SceneObstacle"));
    m_nObstacleMask = static_cast<int>(1u << (layer & 31u));
  }
  return m_nObstacleMask;
}
