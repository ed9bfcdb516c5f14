#pragma once

#include "engine/anim/ValueTween.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "scene/HeadLookCameraConfig.h"

#include <memory>
#include <string>

class CameraModule;
class HeadLookCameraConfigObj;
class ICameraModule;

// The map scenes' follow camera: each frame it moves the camera module's stored pose toward a pose derived
// from a target node and a setting (the player path at the shared distance percent, a point, or an area),
// blending every value when the setting changes. It hands the camera to animations and back without a
// jump, can keep the camera in front of walls tagged "Block_01", and holds the zoom value all map scenes
// share.
class HeadLookCamera : public engine::Component {
 public:
  static constexpr const char* kBlockTag = "Block_01";

  float m_DistancePect_Init = 50;
  float m_NowDistancePect = 0;
  float m_ZoomScale = 0.02f;
  // The holder of the player setting and its path; when none is set, the holder on this node.
  engine::Ref<HeadLookCameraConfigObj> m_ConfigPlayerObj;
  // The scene's path to the player holder, resolved when the camera starts.
  std::string configPlayerPath;
  bool IsUseCameraBlock = false;

  // The distance percent shared by every follow camera and scene.
  static float Patch_DistancePect();
  static void SetPatch_DistancePect(float value);

  // Follows `trans`: with `_kConfig` and not `_bInArea` a point setting; with both an area setting; without
  // a setting the player holder's.
  void SetTarget(engine::GameObject* trans, std::shared_ptr<HeadLookCameraConfig> _kConfig, bool _bInArea);
  // Hands the camera to an animation (`_bIsOn`) or takes it back from where the animation left it.
  void CameraAniState(bool _bIsOn, bool isForce);
  // Zoom: the shared percent by m_ZoomScale per unit, at most 100 and at least the setting's minimum.
  void ChangeCameraDistanceByOffset(float _fOffset);
  // One follow step of `deltaTime` seconds; `force` runs it while the camera module is disabled.
  void FollowTarget(float deltaTime, bool force);

  const std::shared_ptr<HeadLookCameraConfig>& NowConfig() const { return m_NowConfig; }
  const std::shared_ptr<HeadLookCameraConfig>& NowTargetConfig() const { return m_NowTargetConfig; }
  engine::GameObject* Target() const { return m_Target.Get(); }
  bool ChangeCameraImmediately() const { return m_ChangeCameraImmediately; }
  void SetChangeCameraImmediately(bool value) { m_ChangeCameraImmediately = value; }
  float tempCameraChangeSpeed() const { return m_tempCameraChangeSpeed; }
  void SetTempCameraChangeSpeed(float value) { m_tempCameraChangeSpeed = value; }
  bool IsBlockCamera() const { return m_IsBlockCamera; }
  bool IsLeavingAnimation() const { return m_isLeaveHomeCameraAni; }
  HeadLookCameraConfigObj* PlayerHolder();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  CameraModule* Module();
  // The wall-block test of one step: a hit tagged "Block_01" between target and camera takes the camera.
  void WallBlock(CameraModule& module, engine::Vector3& destination, float deltaTime);

  engine::Ref<engine::GameObject> m_Target;
  std::weak_ptr<ICameraModule> m_kCameraModule;
  std::shared_ptr<HeadLookCameraConfig> m_NowTargetConfig;
  std::shared_ptr<HeadLookCameraConfig> m_NowConfig;
  bool m_isPlayerConfig = true;
  bool m_tryPlayerChangePFConfig = true;
  HeadLookCameraType m_LastConfigType = HeadLookCameraType::None;
  bool m_ChangeCameraImmediately = false;
  bool m_IsBlockCamera = false;
  engine::Vector3 LastCameraNoBlockPos{0.f};
  engine::Vector3 m_last_CameraDesPos{0.f};
  engine::Vector3 m_change_offset{0.f};
  bool m_isLeaveHomeCameraAni = true;
  engine::Ray m_Ray;
  engine::Vector3 m_cameraDesPos{0.f};
  engine::Vector3 m_node0{0.f};
  engine::Vector3 m_now_cameraDesPos{0.f};
  engine::Vector3 m_now_cameraDesDir{0.f};
  engine::Vector3 m_cameraLookPos{0.f};
  float m_speedOffset = 0;
  bool m_isBlock = false;
  engine::Vector3 m_blockPos{0.f};
  engine::Vector3 m_startAni_PosOffset{0.f};
  engine::Vector3 m_startAni_StartPos{0.f};
  bool m_trySetStartAniOffset = false;
  float m_tempCameraChangeSpeed = 0;
  engine::Ref<engine::FloatTween> m_handBackTween;
};
