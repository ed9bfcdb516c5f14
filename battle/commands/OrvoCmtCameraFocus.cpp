/*
 * Slides the camera rig between its position at Play and a goal fixed at that moment, so fighters
 * that move later do not shift it. Update blends the two by an envelope over the command's clock,
 * and Stop writes the start position back whether forced or not.
 */
#include "battle/commands/OrvoCmtCameraFocus.h"

#include "battle/OrvoBattleFormation.h"
#include "scene/CameraModule.h"
#include "scene/OrvoActorCtrl.h"

void OrvoCmtCameraFocus::Play() {
  TakeCamera();
  OrvoActorCtrl* owner = m_kActor.Get();
  OrvoActorCtrl* target = m_kTarget.Get();
  OrvoActorCtrl* actor =
      TargetPos == CameraTargetPos::SELF || TargetPos == CameraTargetPos::SELF_CENTER ? owner : target;
  CameraModule* module = Module();
  if (!module) return;
  m_kParentOrgPos = module->GetParentPos();
  // The goal starts out equal to the origin, so without an actor the rig stays still.
  m_kEndPos = m_kParentOrgPos;
  if (!actor) return;
  if (TargetPos == CameraTargetPos::SELF || TargetPos == CameraTargetPos::TARGET)
    m_kEndPos = actor->GetTransform().Position();
  else m_kEndPos = OrvoBattleFormation::GetFormationCenterPos(actor->ForceID);
}

void OrvoCmtCameraFocus::Update() {
  if (!m_bIsStart || m_bIsPause) return;
  CameraModule* module = Module();
  // With Duration 2 and FirstTime and ThirdTime 0.5, the rig arrives at 0.5, holds until 1.5 and
  // is back at 2.
  if (std::optional<float> share = cmt::EnvelopeA(m_fCurTime, Duration(), FirstTime, ThirdTime); share && module)
    module->SetParentPos(engine::math::Lerp(m_kParentOrgPos, m_kEndPos, *share));
  m_fCurTime += DeltaTime();
}

void OrvoCmtCameraFocus::Stop(bool /*force*/) {
  GiveCameraBack();
  if (CameraModule* module = Module()) module->SetParentPos(m_kParentOrgPos);
}
