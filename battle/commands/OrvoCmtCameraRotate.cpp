/*
 * Blends the camera from its rotation at Play to a goal rotation, either in place or on a circle
 * around a socket. Play fixes the goal, the start pose and the orbit radius; Update applies the
 * blend each running frame; Stop restores both position and rotation, since an orbit changes both.
 */
#include "battle/commands/OrvoCmtCameraRotate.h"

#include "engine/core/Transform.h"
#include "engine/math/Rotations.h"
#include "scene/CameraModule.h"
#include "scene/OrvoActorCtrl.h"

engine::GameObject* OrvoCmtCameraRotate::Pivot() {
  if (m_eRotationAxis == RotationAxisType::Camera) return nullptr;
  // The found socket is kept until Stop clears it; while none is found, each call looks again.
  if (!m_kRotationAxisTarget) {
    OrvoActorCtrl* actor = m_eRotationAxis == RotationAxisType::Self ? m_kActor.Get() : m_kTarget.Get();
    if (actor) m_kRotationAxisTarget = actor->GetRoot(m_eEffectNode);
  }
  return m_kRotationAxisTarget.Get();
}

void OrvoCmtCameraRotate::Play() {
  TakeCamera();
  CameraModule* module = Module();
  if (!module) return;
  const engine::Quaternion current = module->GetRot();
  const engine::Vector3 position = module->GetPos();
  switch (RotateType) {
    case CameraRotateType::ROTATE_TO:
      m_kEndRotation = engine::math::Euler(m_kRotate);
      break;
    case CameraRotateType::ROTATE_BY:
      // Multiplied from the left, the turn is about the parent axes: a camera at yaw 30 with
      // m_kRotate (0, 90, 0) aims for yaw 120.
      m_kEndRotation = engine::math::Euler(m_kRotate) * current;
      break;
    case CameraRotateType::ROTATE_TO_TARGET: {
      OrvoActorCtrl* target = m_kTarget.Get();
      engine::Vector3 to = target ? target->GetTransform().Position() - position : current * engine::Vector3(0, 0, 1);
      // Only the yaw of the turn is used, so the target's height does not tilt the camera. Looking
      // along +z at a target on +x gives 90; without a target the turn is zero.
      float yaw = engine::math::EulerAngles(engine::math::FromToRotation(current * engine::Vector3(0, 0, 1), to)).y;
      m_kEndRotation = engine::math::Euler({0, yaw, 0}) * current;
      break;
    }
  }
  m_kOrgRotation = current;
  m_kOrgPosition = position;
  engine::GameObject* pivot = Pivot();
  m_fDistance = pivot ? glm::distance(position, pivot->GetTransform().Position()) : 0.f;
}

void OrvoCmtCameraRotate::Update() {
  if (!m_bIsStart || m_bIsPause) return;
  CameraModule* module = Module();
  if (module) {
    const engine::Quaternion r = engine::math::NormalizedLerp(
        m_kOrgRotation, m_kEndRotation, cmt::EnvelopeB(m_fCurTime, Duration(), FirstTime, ThirdTime));
    engine::GameObject* pivot = Pivot();
    if (m_eRotationAxis == RotationAxisType::Camera || !pivot) {
      module->SetRot(r);
    } else {
      // Read each frame, so the orbit moves along with its socket while the radius stays fixed.
      const engine::Vector3 centre = pivot->GetTransform().Position();
      // With the centre at the origin, radius 5 and no rotation, the camera sits at (0, 0, -5) and
      // looks along +z. Only the direction of r matters here, so its roll is dropped.
      const engine::Vector3 at = centre + r * engine::Vector3(0, 0, -1) * m_fDistance;
      module->SetPos(at);
      module->SetRot(engine::math::LookRotation(centre - at));
    }
  }
  m_fCurTime += DeltaTime();
}

void OrvoCmtCameraRotate::Stop(bool /*force*/) {
  GiveCameraBack();
  if (CameraModule* module = Module()) {
    module->SetPos(m_kOrgPosition);
    module->SetRot(m_kOrgRotation);
  }
  // The next play may have another actor or target, so the socket must be looked up afresh.
  m_kRotationAxisTarget = nullptr;
}
