#pragma once

#include "engine/math/Math.h"

#include <array>

namespace engine {
class Camera;
}

// Fitting of the shadow light camera around the casters' box.
class ShadowUtils {
 public:
  // Moves the camera to the box's centre (pulled back along its forward when the box reaches behind it) and
  // sizes its orthographic view to hold the box: size = half height (1 when flat), aspect = width / height
  // (1 when flat), near 0, far = the box's depth (0.1 when none).
  static void SetLightCamera(const engine::Bounds& box, engine::Camera& camera);
  // The box's eight corners in the camera's local space: the four at max x with the four at min x, each
  // (y max, z max), (y min, z max), (y min, z min), (y max, z min).
  static std::array<engine::Vector3, 8> ConvertPoint(const engine::Bounds& box, const engine::Camera& camera);
};
