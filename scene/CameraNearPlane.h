#pragma once

#include "engine/math/Math.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"

namespace engine {
class Camera;
}

// A camera's near clip plane, for keeping a point in front of the camera: points behind the plane are
// projected onto it along the camera's forward axis.
class CameraNearPlane {
 public:
  CameraNearPlane() = default;
  explicit CameraNearPlane(const engine::Camera& camera) { SetCamera(camera); }

  engine::Plane NearPlane;
  engine::Vector3 Center{0.f};  // the near plane's point straight ahead of the camera
  engine::Vector3 Forward{0.f, 0.f, 1.f};

  // Takes the camera's forward axis and near clip distance as they are now.
  void SetCamera(const engine::Camera& camera);
  // The point moved along Forward onto the near plane; false (with zero) when the plane is not ahead of it.
  bool ProjectPoint(const engine::Vector3& point, engine::Vector3& projPoint);

 private:
  engine::Ray _projectRay;
};
