#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

// Deactivates the scene objects it lists, in order, when it starts.
class DisableGo : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> objects;
  // Scene paths of further objects, resolved when it starts (inactive ones included).
  std::vector<std::string> objectPaths;

 protected:
  void Start() override;
};
