#pragma once

#include "engine/core/Object.h"
#include "engine/world/Camera.h"
#include "frame/ICameraModule.h"
#include "scene/AdjustCameraFovCtrl.h"
#include "scene/GravityCameraCtrl.h"

#include <functional>
#include <memory>

class SubCamera;

// The one owner of the main camera's pose (the game module "CameraModule"). Camera controllers, effect
// timers and scripts write its stored values; once per late step, after all movement, it puts them on the
// camera it drives: the rig (the camera's parent) always, the camera's own pose, field of view and the
// audio listener only while Enable is set. A new engine main camera is adopted in the step that sees it:
// the old camera gets its pose and layers back, the new one's values are read, and nothing is written in
// that step. It also adds the sensor tilt, widens narrow screens once, keeps one camera animation at a time
// and the battle's black overlay camera.
class CameraModule : public ICameraModule {
 public:
  CameraModule();

  bool Enable = true;

  void OnStart() override;
  void OnLateUpdate() override;

  // CheckCameraChange, then the driven camera; null without a main camera.
  engine::Camera* GetCamera() override;
  // Adopts a changed engine main camera; true when it did.
  bool CheckCameraChange();
  // Hides (false) or shows again (true) everything the driven camera draws, through its culling mask.
  void ActiveCamera(bool _bActive);
  // Forgets the saved culling mask.
  void ResetModule() { m_iMaskCache = 0; }

  // The rig's position in world space (zero, and writes ignored, without a rig).
  engine::Vector3 GetParentPos();
  void SetParentPos(const engine::Vector3& value);
  // The stored rig rotation (identity without a rig); writes are always stored.
  engine::Quaternion GetParentRot();
  void SetParentRot(const engine::Quaternion& value);
  // The rig's local scale, read and written at once; (1, 1, 1) and ignored without a rig.
  engine::Vector3 GetParentScale();
  void SetParentScale(const engine::Vector3& value);
  // The camera's position and rotation in world space (the stored values without a camera or rig).
  engine::Vector3 GetPos();
  void SetPos(const engine::Vector3& value);
  engine::Quaternion GetRot();
  void SetRot(const engine::Quaternion& value);
  engine::Quaternion RotOffset = engine::math::Identity();
  // Rotation times RotOffset times the tilt.
  engine::Quaternion GetFinalRot() const;

  void SaveFov() override;
  float LoadFov() const override { return m_fFovOld; }

  // The battle rig's black overlay camera, made once.
  void CreateBlackCamera();
  void ShowBlackCamera(bool _bIsShow);
  SubCamera* BlackCamera() const;

  // One camera animation at a time: a running one is stopped through its stop action first.
  void StartCameraAnim(int _iInstanceID, std::function<void()> _kStopCallBack);
  // Stops the running animation when it is the one named.
  void StopCameraAnim(int _iInstanceID);
  int CameraAnimID() const { return m_iCameraAnimID; }

 private:
  engine::Transform* Rig() const;

  engine::Ref<engine::Camera> m_kLastMainCamera;
  engine::Ref<SubCamera> m_kBlackCamera;
  std::unique_ptr<GravityCameraCtrl> m_kGCamCtrl;
  std::unique_ptr<AdjustCameraFovCtrl> m_kAdjustCamFovCtrl;
  int m_iCameraAnimID = 0;
  std::function<void()> m_kCameraAnimStopCallBack;
  int m_iMaskCache = 0;
  engine::Vector3 m_kParentPos{0.f};
  engine::Quaternion m_kParentRot = engine::math::Identity();
  engine::Vector3 m_kPos{0.f};
  engine::Quaternion m_kRot = engine::math::Identity();
  float m_fFovOld = 0;
};
