/*
 * Holds the main camera's pose as local values, for the camera relative to its parent (the rig)
 * and for the rig relative to its own parent, and writes them to the transforms in OnLateUpdate.
 * Position and rotation accessors first adopt a changed main camera, then convert between world
 * space and the stored values, so a write shows on screen only after the next late step. Offsets
 * are added while writing and never enter the stored pose. The animation and black camera calls at
 * the end are separate from this path.
 */
#include "scene/CameraModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "scene/ResetCameraTransform.h"
#include "scene/SubCamera.h"
#include "services/AudioManager.h"

CameraModule::CameraModule()
    : m_kGCamCtrl(std::make_unique<GravityCameraCtrl>()), m_kAdjustCamFovCtrl(std::make_unique<AdjustCameraFovCtrl>()) {
  // Fov is an inherited member, which this class's initializer list cannot set.
  Fov = 0;
}

engine::Transform* CameraModule::Rig() const {
  engine::Camera* camera = m_kLastMainCamera.Get();
  return camera ? camera->GetTransform().Parent() : nullptr;
}

void CameraModule::OnStart() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  // Saved before the module writes to the camera, so that the Reset in CheckCameraChange has
  // something to return to.
  if (auto* reset = camera->GetGameObject().GetComponent<ResetCameraTransform>()) reset->Save();
  engine::Transform& pose = camera->GetTransform();
  Fov = camera->fieldOfView;
  m_kPos = pose.LocalPosition();
  m_kRot = pose.LocalRotation();
  if (engine::Transform* rig = pose.Parent()) {
    m_kParentPos = rig->LocalPosition();
    m_kParentRot = rig->LocalRotation();
  }
  // Offsets belong to the camera they were set for, so a new camera starts without them.
  ParentPosOffset = engine::Vector3(0.f);
  RotOffset = engine::math::Identity();
  FovOffset = 0;
}

bool CameraModule::CheckCameraChange() {
  engine::Camera* main = engine::Camera::main();
  if (main == m_kLastMainCamera.Get()) return false;
  if (engine::Camera* old = m_kLastMainCamera.Get()) {
    if (auto* reset = old->GetGameObject().GetComponent<ResetCameraTransform>()) reset->Reset();
    // ActiveCamera works on m_kLastMainCamera, so the old camera's mask must be restored before
    // the reference moves on.
    ActiveCamera(true);
  }
  m_kLastMainCamera = main;
  if (main) {
    m_kGCamCtrl->OnCameraChange(main);
    m_kAdjustCamFovCtrl->OnCameraChange(main);
  }
  // Without a main camera OnStart returns at once and the last stored values stay.
  OnStart();
  return true;
}

engine::Camera* CameraModule::GetCamera() {
  CheckCameraChange();
  return m_kLastMainCamera.Get();
}

void CameraModule::OnLateUpdate() {
  if (!engine::Camera::main() || CheckCameraChange()) return;
  engine::Camera* camera = m_kLastMainCamera.Get();
  if (engine::Transform* rig = Rig()) {
    rig->SetLocalPosition(m_kParentPos + ParentPosOffset);
    rig->SetLocalRotation(m_kParentRot);
  }
  // Runs before GetFinalRot reads the tilt from the same controller, and also while Enable is off.
  m_kGCamCtrl->OnLateUpdate();
  if (!Enable) return;
  engine::Transform& pose = camera->GetTransform();
  pose.SetLocalPosition(m_kPos);
  pose.SetLocalRotation(GetFinalRot());
  camera->fieldOfView = Fov + FovOffset;
  AudioManager::SetAudioListenerPosCameraModule(m_kPos);
}

void CameraModule::ActiveCamera(bool _bActive) {
  engine::Camera* camera = m_kLastMainCamera.Get();
  if (!camera) return;
  if (_bActive) {
    // The saved mask doubles as the hidden flag: a mask of 5 moves to the cache and the camera
    // gets 0, then showing puts 5 back and clears the cache. With a cache of 0, showing changes
    // nothing.
    if (m_iMaskCache != 0) {
      camera->cullingMask = m_iMaskCache;
      m_iMaskCache = 0;
    }
    return;
  }
  if (m_iMaskCache != 0) engine::LogError("[ActiveCamera]MaskCache not zero");
  m_iMaskCache = camera->cullingMask;
  camera->cullingMask = 0;
}

engine::Vector3 CameraModule::GetParentPos() {
  CheckCameraChange();
  engine::Transform* rig = Rig();
  if (!rig) return engine::Vector3(0.f);
  engine::Transform* grandparent = rig->Parent();
  // The stored position is local to the rig's parent. With that parent at (10, 0, 0), unturned and
  // unscaled, a stored (1, 2, 0) gives (11, 2, 0); ParentPosOffset is not included.
  return grandparent ? grandparent->TransformPoint(m_kParentPos) : m_kParentPos;
}

void CameraModule::SetParentPos(const engine::Vector3& value) {
  CheckCameraChange();
  engine::Transform* rig = Rig();
  if (!rig) return;
  engine::Transform* grandparent = rig->Parent();
  m_kParentPos = grandparent ? grandparent->InverseTransformPoint(value) : value;
}

engine::Quaternion CameraModule::GetParentRot() {
  CheckCameraChange();
  return Rig() ? m_kParentRot : engine::math::Identity();
}

void CameraModule::SetParentRot(const engine::Quaternion& value) {
  CheckCameraChange();
  m_kParentRot = value;
}

engine::Vector3 CameraModule::GetParentScale() {
  CheckCameraChange();
  engine::Transform* rig = Rig();
  return rig ? rig->LocalScale() : engine::Vector3(1.f);
}

void CameraModule::SetParentScale(const engine::Vector3& value) {
  CheckCameraChange();
  if (engine::Transform* rig = Rig()) rig->SetLocalScale(value);
}

engine::Vector3 CameraModule::GetPos() {
  CheckCameraChange();
  engine::Transform* rig = Rig();
  return rig ? rig->TransformPoint(m_kPos) : m_kPos;
}

void CameraModule::SetPos(const engine::Vector3& value) {
  CheckCameraChange();
  engine::Transform* rig = Rig();
  m_kPos = rig ? rig->InverseTransformPoint(value) : value;
}

engine::Quaternion CameraModule::GetRot() {
  CheckCameraChange();
  engine::Transform* rig = Rig();
  return rig ? rig->Rotation() * m_kRot : m_kRot;
}

void CameraModule::SetRot(const engine::Quaternion& value) {
  CheckCameraChange();
  engine::Transform* rig = Rig();
  // Solves rig rotation * stored = value: with the rig at yaw 30 and a wanted yaw of 90, the
  // stored yaw is 60.
  m_kRot = rig ? glm::inverse(rig->Rotation()) * value : value;
}

// The order matters: RotOffset turns about the camera's already rotated axes, and the tilt about
// the axes after that.
engine::Quaternion CameraModule::GetFinalRot() const { return m_kRot * RotOffset * m_kGCamCtrl->GetGravityRotate(); }

void CameraModule::SaveFov() {
  CheckCameraChange();
  if (engine::Camera* camera = m_kLastMainCamera.Get()) m_fFovOld = camera->fieldOfView;
}

void CameraModule::CreateBlackCamera() {
  CheckCameraChange();
  if (!m_kBlackCamera) m_kBlackCamera = SubCamera::CreateSubCamera("BattleCamera/CameraNode/Camera/BlackCamera", {});
}

void CameraModule::ShowBlackCamera(bool _bIsShow) {
  if (SubCamera* black = m_kBlackCamera.Get()) black->ShowSubCamera(_bIsShow);
}

SubCamera* CameraModule::BlackCamera() const { return m_kBlackCamera.Get(); }

void CameraModule::StartCameraAnim(int _iInstanceID, std::function<void()> _kStopCallBack) {
  // The stop action is taken out before it runs: it usually calls StopCameraAnim itself.
  if (m_iCameraAnimID != 0) {
    auto stop = std::move(m_kCameraAnimStopCallBack);
    m_kCameraAnimStopCallBack = nullptr;
    m_iCameraAnimID = 0;
    if (stop) stop();
  }
  // Id 0 means no animation, so a running one needs a nonzero id. It is set after the old stop
  // action, whose own StopCameraAnim call therefore finds 0 and returns.
  m_iCameraAnimID = _iInstanceID;
  m_kCameraAnimStopCallBack = std::move(_kStopCallBack);
}

void CameraModule::StopCameraAnim(int _iInstanceID) {
  // A late stop for an animation that was already replaced must not end the current one.
  if (m_iCameraAnimID == 0 || _iInstanceID != m_iCameraAnimID) return;
  auto stop = std::move(m_kCameraAnimStopCallBack);
  m_kCameraAnimStopCallBack = nullptr;
  m_iCameraAnimID = 0;
  if (stop) stop();
}
