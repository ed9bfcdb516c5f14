#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The named object layers (0-31): the engine's own and the game's.
class Layers {
 public:
  // The layer number of a name; -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  // "" for an unnamed layer.
  static std::string_view LayerToName(int layer);
  // The culling or ray mask of the named layers; unknown names add no bit.
  static int GetMask(const std::vector<std::string>& names);
};

}  // namespace engine
