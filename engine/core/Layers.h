#pragma once

#include <string_view>

namespace engine {

// The named object layers (0-31): the engine's own and the game's.
class Layers {
 public:
  // The layer number of a name; -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // "" for an unnamed layer.
  static std::string_view LayerToName(int layer);
};

}  // namespace engine
