#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

// Starts a test scene's frame late: 2 s of scaled time after it starts, activates `skillObj`, then
// `gameManager` (either may be unset).
class LazyMain : public engine::Component {
 public:
  engine::Ref<engine::GameObject> gameManager;
  engine::Ref<engine::GameObject> skillObj;

 protected:
  void Start() override;
};
