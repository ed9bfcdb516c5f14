#pragma once

#include "engine/core/GameObject.h"

#include <functional>
#include <string>

// Named world taps for scripts: a tap that is not over the UI casts a ray from the chosen camera and calls
// the script function with the object it hit.
class GestraForLua {
 public:
  using TapHandler = std::function<void(engine::GameObject* hit)>;

  // The camera of `cam` takes the world taps; until one is set, world taps are ignored.
  static void SetMainCamera(engine::GameObject* cam);
  // Registers a tap recogniser (0.5 s, 1 cm) under `name`. A taken name throws std::invalid_argument (to a
  // script, an error) and adds nothing.
  static void AddClick(const std::string& name, TapHandler fun);
  static void RemoveClick(const std::string& name);
  // Drops every registration (at teardown).
  static void Clear();
};
