#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

// Spins its object about the vertical axis at 100 degrees per second, keeping its starting tilt.
class Rotate : public engine::Component {
 public:
  static constexpr float kDegreesPerSecond = 100.f;

  engine::Vector3 angle{0.f};  // world Euler angles, degrees

 protected:
  void Start() override;
  void Update() override;
};
