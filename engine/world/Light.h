#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

// A light as data: what it lights (its culling mask of layer bits) and how strongly. Nothing is lit headless.
class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1.f;
  float bounceIntensity = 1.f;
  int cullingMask = -1;
  // Whether it lights objects of `layer`.
  bool Lights(int layer) const { return layer >= 0 && layer < 32 && (cullingMask & (1 << layer)) != 0; }
};

}  // namespace engine
