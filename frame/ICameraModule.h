#pragma once

#include "engine/math/Math.h"
#include "frame/GameModule.h"

#include <memory>

namespace engine {
class Camera;
}

// What the frame's effect timers use of the camera module (registered as "CameraModule"), which lives in
// the scene runtime. Once per late step the module puts the base field of view plus FovOffset on the main
// camera and the rig's stored local position plus ParentPosOffset on its rig.
class ICameraModule : public GameModule {
 public:
  // The game manager's module "CameraModule"; empty without a game manager or when that module is not one.
  static std::weak_ptr<ICameraModule> Find();

  // The base field of view, in degrees.
  float Fov = 60.f;
  // Additive field-of-view offset in degrees; 0 at rest.
  float FovOffset = 0.f;
  // Additive offset of the camera rig's local position; zero at rest.
  engine::Vector3 ParentPosOffset{0.f};

  // The current main camera; null when there is none.
  virtual engine::Camera* GetCamera() = 0;
  // Remembers the main camera's current field of view (nothing without a camera).
  virtual void SaveFov() = 0;
  // The remembered field of view.
  virtual float LoadFov() const = 0;
};
