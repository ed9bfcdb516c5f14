#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

// A drop shadow behind the graphic on its object. Headless drawing leaves it out: it holds its values.
class Shadow : public Component {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vector2 effectDistance{1.f, -1.f};
};

// An outline around the graphic: a shadow drawn on every side.
class Outline : public Shadow {};

}  // namespace engine
