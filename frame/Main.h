#pragma once

#include "engine/core/Component.h"

// The start component: added to the new "GameManager" object, it starts the frame when it starts.
class Main : public engine::Component {
 protected:
  void Start() override;
};
