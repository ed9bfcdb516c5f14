#pragma once

#include "engine/math/Math.h"
#include "frame/GameModule.h"

#include <memory>

namespace engine {
class Camera;
}

// What the frame's effect timers use of the camera module (registered as "CameraModule"), which lives in
// the scene runtime. The module applies the base field of view plus FovOffset and the rig position plus
// ParentPosOffset to the main camera every frame.
class ICameraModule : public GameModule {
 public:
  // The game manager's module "CameraModule"; empty without a game manager or when that module is not one.
  static std::weak_ptr<ICameraModule> Find();

  // The base field of view, in degrees.
  float Fov = 60.f;
  // Additive field-of-view offset in degrees; 0 at rest.
  float FovOffset = 0.f;
  // Additive world-space offset of the camera rig; zero at rest.
  engine::Vector3 ParentPosOffset{0.f};

  // The current main camera; null when there is none.
  virtual engine::Camera* GetCamera() const = 0;
  // Remembers the main camera's current field of view (nothing without a camera).
  virtual void SaveFov() = 0;
  // The remembered field of view.
  virtual float LoadFov() const = 0;
};
