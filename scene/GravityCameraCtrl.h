#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class Camera;
}

// On a camera object: its presence turns on the tilt that follows the acceleration sensor.
class GravityCameraCfg : public engine::Component {
 public:
  const char* TypeName() const override { return "GravityCameraCfg"; }
  float XSpeed = 5.f;
  float YSpeed = 7.5f;
  float SmoothRotateSpeed = 5.f;
};

// The small camera tilt: a rotation towards the sensor's change from a slowly following rest reading.
class GravityCameraCtrl {
 public:
  // Takes the camera's config (or none) and the current reading as the rest reading.
  void OnCameraChange(engine::Camera* _kCamera);
  // Moves the rest reading and the tilt one frame on; nothing without a config.
  void OnLateUpdate();
  // The tilt; identity when the current camera has no config.
  engine::Quaternion GetGravityRotate() const;

 private:
  engine::Ref<GravityCameraCfg> m_kGCamCfg;
  // The identity to start with: an all-zero rotation would stay invalid after a frame time of 0.
  engine::Quaternion rotate = engine::math::Identity();
  float base_x = 0;
  float base_y = 0;
};
