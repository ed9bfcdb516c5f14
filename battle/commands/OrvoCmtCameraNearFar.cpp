/*
 * Moves the camera itself, not its rig, between its position at Play and a goal computed once from
 * where the fighters then stand. Update blends along that line, and Stop restores the start
 * position.
 */
#include "battle/commands/OrvoCmtCameraNearFar.h"

#include "engine/core/Transform.h"
#include "engine/world/Camera.h"
#include "scene/CameraModule.h"
#include "scene/OrvoActorCtrl.h"

void OrvoCmtCameraNearFar::Play() {
  TakeCamera();
  CameraModule* module = Module();
  engine::Camera* camera = module ? module->GetCamera() : nullptr;
  if (!module) return;
  m_kOrgPos = module->GetPos();
  // With a fighter or the camera missing, the goal stays at the origin and the camera does not
  // move.
  m_kEndPos = m_kOrgPos;
  OrvoActorCtrl* owner = m_kActor.Get();
  OrvoActorCtrl* target = m_kTarget.Get();
  if (!camera || !owner || !target) return;
  const engine::Transform& view = camera->GetTransform();
  const engine::Vector3 a = view.InverseTransformPoint(owner->GetTransform().Position());
  const engine::Vector3 b = view.InverseTransformPoint(target->GetTransform().Position());
  // Only the fighters' sideways positions count. With a.x = -1, b.x = 3, OffsetY 0.5 and Distance
  // 4, the step is (1, 0.5, 4) in camera axes, so Distance is measured from the start position and
  // not from the fighters.
  m_kEndPos = m_kOrgPos + module->GetRot() * engine::Vector3((a.x + b.x) * 0.5f, OffsetY, Distance);
}

void OrvoCmtCameraNearFar::Update() {
  if (!m_bIsStart || m_bIsPause) return;
  CameraModule* module = Module();
  if (std::optional<float> share = cmt::EnvelopeA(m_fCurTime, Duration(), FirstTime, ThirdTime); share && module)
    module->SetPos(engine::math::Lerp(m_kOrgPos, m_kEndPos, *share));
  m_fCurTime += DeltaTime();
}

void OrvoCmtCameraNearFar::Stop(bool /*force*/) {
  GiveCameraBack();
  if (CameraModule* module = Module()) module->SetPos(m_kOrgPos);
}
