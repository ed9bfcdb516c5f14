/*
 * Plays a clip on the main camera while the rig above it is placed relative to the fighters. Play
 * registers a stop action with the camera module, saves the current poses, places the rig and
 * starts the clip; Update may then slide the rig toward the target. Stop does not restore anything
 * itself: it asks the module to end the animation, and the registered action, CameraAnimStop, puts
 * the poses back. The command's instance id ties these calls together and tells whether it still
 * holds the camera.
 */
#include "battle/commands/OrvoCmtCameraAnim.h"

#include "battle/BattleCamera.h"
#include "battle/OrvoBattleEngine.h"
#include "battle/OrvoBattleFormation.h"
#include "battle/OrvoCmtTimeLineCtrl.h"
#include "engine/anim/Animation.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotations.h"
#include "engine/world/Camera.h"
#include "scene/CameraModule.h"
#include "scene/OrvoActorCtrl.h"

namespace {

void SetFollow(CameraModule* module, bool on) {
  if (BattleCamera* follow = FollowCamera(module)) follow->SetEnabled(on);
}

}  // namespace

void OrvoCmtCameraAnim::Init(OrvoCmtTimeLineCtrl& _kCtrl) {
  CameraCommand::Init(_kCtrl);
  // Cleared first so that a missing camera leaves no old player behind; Skipped then turns every
  // play away.
  m_kAnim = nullptr;
  CameraModule* module = Module();
  engine::Camera* camera = module ? module->GetCamera() : nullptr;
  if (!camera) return;
  engine::GameObject& object = camera->GetGameObject();
  m_kAnim = object.GetComponent<engine::Animation>();
  if (!m_kAnim) m_kAnim = object.AddComponent<engine::Animation>();
}

// Play, Update and Stop all ask this, so the answer must not change during a run: a Stop that is
// skipped never reaches the module to give the camera back.
bool OrvoCmtCameraAnim::Skipped() const {
  OrvoCmtTimeLineCtrl* ctrl = m_kTimeLineCtrl.Get();
  return !m_kAnim || !m_kAnimClip || (ctrl && ctrl->CameraMode() == CameraAnimMode::SKIP);
}

engine::Vector3 OrvoCmtCameraAnim::ApproachOffset() const {
  OrvoActorCtrl* owner = m_kActor.Get();
  OrvoActorCtrl* target = m_kTarget.Get();
  if (!owner || !target) return engine::Vector3(0.f);
  const engine::Vector3 d = target->GetTransform().Position() - owner->GetTransform().Position();
  // If DefaultDis were 3, a target 10 away would give an offset of length 7, and one 2 away would
  // give zero. The length test also keeps a zero distance out of the division.
  const float length = glm::length(d);
  return length > OrvoBattleFormation::DefaultDis ? d / length * (length - OrvoBattleFormation::DefaultDis)
                                                  : engine::Vector3(0.f);
}

void OrvoCmtCameraAnim::Play() {
  if (Skipped()) return;
  CameraModule* module = Module();
  OrvoActorCtrl* owner = m_kActor.Get();
  OrvoCmtTimeLineCtrl* ctrl = m_kTimeLineCtrl.Get();
  // Checked before TakeCamera, so a play that cannot go on leaves the follow camera running and
  // the command not started.
  if (!module || !owner || !ctrl) return;
  TakeCamera();
  // The module may keep the action longer than the command lives, so it holds a Ref and checks it
  // before the call.
  engine::Ref<OrvoCmtCameraAnim> self(this);
  module->StartCameraAnim(static_cast<int>(InstanceId()), [self] {
    if (OrvoCmtCameraAnim* command = self.Get()) command->CameraAnimStop();
  });
  // Mirroring needs all three: the default play mode, an owner outside the player's force, and
  // MirrorCamera.
  const float m = ctrl->PlayMode() == PlayTimeLineMode::DEFAULT_MODE &&
                          owner->ForceID != OrvoBattleEngine::PlayerForce && MirrorCamera
                      ? -1.f
                      : 1.f;
  module->Enable = false;
  // Read after StartCameraAnim and before the rig is moved. If that call ends an earlier camera
  // animation, the poses that one restored are saved here, not its animated ones.
  m_kParentOrgPos = module->GetParentPos();
  m_kParentOrgRot = module->GetParentRot();
  m_kOrgPos = module->GetPos();
  // The owner's x scale sizes the whole rig: a scale of 2 gives (2, 2, 2), or (-2, 2, 2) when
  // mirrored. The quarter turn below changes sign along with it.
  module->SetParentScale(engine::Vector3(m, 1, 1) * owner->GetTransform().LocalScale().x);
  const engine::Transform& self_ = owner->GetTransform();
  const engine::Quaternion turn = engine::math::Euler({0, -90 * m, 0});
  OrvoActorCtrl* target = m_kTarget.Get();
  switch (StartPos) {
    case CameraStartPos::SELF: {
      engine::Vector3 at = self_.Position();
      // A hidden owner's rig goes 1000 units up, the same lift OrvoCmtEffectOnNode gives to
      // effects that do not follow a hidden actor.
      if (!owner->IsShow()) at.y += 1000;
      module->SetParentPos(at);
      engine::Quaternion rot = self_.Rotation() * turn;
      // Adds the turn from the owner's facing to the target's direction. An owner that targets
      // itself is left out, as it has no direction to turn to.
      if (target && target != owner)
        rot = rot * engine::math::FromToRotation(self_.Forward(), target->GetTransform().Position() - self_.Position());
      module->SetParentRot(rot);
      m_kParentStartPos = module->GetParentPos();
      // Within DefaultDis the offset is zero, so start and end coincide and the rig stays put.
      m_kParentEndPos = m_kParentStartPos + ApproachOffset();
      break;
    }
    case CameraStartPos::TARGET:
      if (target) {
        module->SetParentPos(target->GetTransform().Position());
        module->SetParentRot(target->GetTransform().Rotation() * turn);
      }
      break;
    case CameraStartPos::SELF_CENTER:
      // Both centre cases set only the position; the rig keeps the rotation it had.
      module->SetParentPos(OrvoBattleFormation::GetFormationCenterPos(owner->ForceID));
      break;
    case CameraStartPos::TARGET_CENTER:
      if (target) module->SetParentPos(OrvoBattleFormation::GetFormationCenterPos(target->ForceID));
      break;
    case CameraStartPos::SELF_NO_ROTATE:
      module->SetParentPos(self_.Position());
      module->SetParentRot(self_.Rotation() * turn);
      m_kParentStartPos = self_.Position();
      m_kParentEndPos = module->GetParentPos() + ApproachOffset();
      break;
  }
  engine::Animation* anim = m_kAnim.Get();
  anim->AddClip(m_kAnimClip, ClipName);
  anim->Play(ClipName);
}

void OrvoCmtCameraAnim::Update() {
  if (Skipped() || !m_bIsStart || m_bIsPause) return;
  // Only SELF slides the rig, and a frame without an envelope value leaves it where it is. The
  // clock advances either way.
  if (StartPos == CameraStartPos::SELF)
    if (std::optional<float> share = cmt::EnvelopeC(m_fCurTime, Duration(), FirstTime, ThirdTime))
      if (CameraModule* module = Module())
        module->SetParentPos(engine::math::Lerp(m_kParentStartPos, m_kParentEndPos, *share));
  m_fCurTime += DeltaTime();
}

void OrvoCmtCameraAnim::Stop(bool force) {
  if (Skipped()) return;
  OrvoCmtBase::Stop(force);
  if (CameraModule* module = Module()) module->StopCameraAnim(static_cast<int>(InstanceId()));
}

void OrvoCmtCameraAnim::CameraAnimStop() {
  // The clip goes first, so it can no longer drive the camera once the saved poses are written.
  if (engine::Animation* anim = m_kAnim.Get(); anim && anim->GetState(ClipName)) anim->RemoveClip(ClipName);
  CameraModule* module = Module();
  if (!module) return;
  module->SetParentScale(engine::Vector3(1.f));
  module->Enable = true;
  SetFollow(module, true);
  module->SetParentPos(m_kParentOrgPos);
  module->SetParentRot(m_kParentOrgRot);
  module->OnLateUpdate();
  // Written after OnLateUpdate, so the saved position is the one that remains whatever that call
  // did to it.
  module->SetPos(m_kOrgPos);
}

void OrvoCmtCameraAnim::OnPause(bool _bIsPause) {
  if (!m_kAnim || !m_kAnimClip || _bIsPause == m_bIsPause) return;
  // Recorded before the check of who holds the camera, so Update stops and resumes its clock even
  // when the clip is left alone. Unlike the base version, this override keeps the follow camera
  // off during a pause.
  m_bIsPause = _bIsPause;
  // Pause and resume touch only what the command still holds: once another camera animation has taken the
  // camera, this one's stop has given the camera and the follow camera back, and a resume that switched them
  // off again would freeze the camera for good (this command's own stop no longer reaches them).
  CameraModule* module = Module();
  if (!module || module->CameraAnimID() != static_cast<int>(InstanceId())) return;
  if (engine::AnimationState* state = m_kAnim->GetState(ClipName)) state->speed = _bIsPause ? 0.f : 1.f;
}
