#pragma once

#include "engine/core/Component.h"
#include "engine/world/Material.h"

#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Renderer;
}  // namespace engine

// Lays the town's hologram material over a statue's body renderers and takes it off again. One per town
// scene; the scripts reach it through GetInst().
class GameTownShaderControl : public engine::Component {
 public:
  GameTownShaderControl();
  const char* TypeName() const override { return "GameTownShaderControl"; }

  // The latest created one; null when there is none.
  static GameTownShaderControl* GetInst();

  engine::MaterialPtr hologramMat;

  // Nothing for a null statue or without a hologram material (also for the removal).
  void AddHologramMaterial(engine::GameObject* statue);
  // Takes one material named like `hologramMat` off each body renderer.
  void RemoveHologramMaterial(engine::GameObject* statue);

  // The active renderers of the statue and its descendants, in the engine's order, whose object name
  // contains "Body".
  static std::vector<engine::Renderer*> GetHologramGoList(engine::GameObject* statue);
  // Appends `material` to each body renderer's material list.
  static void AppendToBodies(engine::GameObject* statue, const engine::MaterialPtr& material);
  // Removes the last material named `name` (one at most) from each body renderer's material list.
  static void RemoveFromBodies(engine::GameObject* statue, std::string_view name);

 protected:
  void OnDestroy() override;
};
