#pragma once

#include "engine/core/Object.h"
#include "engine/world/Camera.h"
#include "frame/ICameraModule.h"

// Owns the main camera's pose and field of view: every frame it puts the base field of view plus FovOffset
// on the main camera and the camera rig (its parent, or the camera itself without one) at its saved place
// plus ParentPosOffset. A new main camera is taken over as it is, and driven from the next frame.
class CameraModule : public ICameraModule {
 public:
  // Clears the cached camera layer mask.
  void ResetModule() {}

  engine::Camera* GetCamera() const override { return engine::Camera::main(); }
  void SaveFov() override;
  float LoadFov() const override { return savedFov_; }

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  // Takes the camera's field of view and the rig's local position as the base values.
  void TakeOver(engine::Camera& camera);

  engine::Ref<engine::Camera> camera_;
  engine::Vector3 rigLocalPosition_{0.f};
  float savedFov_ = 60.f;
};
