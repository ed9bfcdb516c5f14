#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

// The underwater height fog on a camera, as state: its colour (alpha is its opacity), the water line in
// world y and its shading settings, and whether it is enabled. Nothing is shaded.
class UnderWaterFog : public engine::Component {
 public:
  static constexpr const char* kShader = "Hidden/UnderWaterFog";

  engine::Color fogColor{0.f, 0.3f, 0.5f, 1.f};
  float height = 0;  // the water line
  float heightDensity = 1;
  float startDistance = 0;
};
