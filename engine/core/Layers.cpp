/*
 * Maps layer names to numbers and back through one fixed table, and builds bit masks from names by
 * way of the same look-up.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {

namespace {

// The position is the layer number, so inserting or reordering entries renumbers layers: "Water"
// is 4 and "SceneObstacle" is 15. Slots beyond the listed ones hold empty views.
constexpr std::array<std::string_view, 32> kNames = {"Default",
                                                     "TransparentFX",
                                                     "Ignore Raycast",
                                                     "",
                                                     "Water",
                                                     "UI",
                                                     "",
                                                     "",
                                                     "Character",
                                                     "UI2",
                                                     "UIRT",
                                                     "ShadowCaster",
                                                     "ShadowReceive",
                                                     "Bubble3DUI",
                                                     "EffectSkill",
                                                     "SceneObstacle"};

}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // An empty name would otherwise match an unnamed slot and pass for a real layer.
  if (name.empty()) return -1;
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<int>(i);
  return -1;
}

std::string_view Layers::LayerToName(int layer) {
  return layer >= 0 && layer < static_cast<int>(kNames.size()) ? kNames[static_cast<size_t>(layer)] : "";
}

int Layers::GetMask(const std::vector<std::string>& names) {
  unsigned mask = 0;
  // {"Water", "UI"} gives 1 << 4 | 1 << 5 = 48. Repeated names change nothing, and the unsigned
  // type keeps a shift up to bit 31 well defined.
  for (const std::string& name : names)
    if (int layer = NameToLayer(name); layer >= 0) mask |= 1u << layer;
  return static_cast<int>(mask);
}

}  // namespace engine
