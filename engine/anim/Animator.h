#pragma once

#include "engine/core/Component.h"

namespace engine {

// The state-machine animator of a model, reduced to what is driven here: its playback speed.
class Animator : public Component {
 public:
  const char* TypeName() const override { return "Animator"; }
  float speed = 1.f;
};

}  // namespace engine
