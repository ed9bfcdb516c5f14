/*
 * Adds a shared overlay material to the renderers of a statue whose names contain "Body", and
 * removes it by name. Both directions go through GetHologramGoList, so they pick renderers by the
 * same rule. The static instance pointer follows construction and destruction.
 */
#include "maps/GameTownShaderControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/world/Renderer.h"

namespace {

GameTownShaderControl* g_instance = nullptr;
// The constant exists so that the reset handler is registered during static initialisation.
const bool g_reset = engine::ProcessState::OnReset([] { g_instance = nullptr; });

}  // namespace

GameTownShaderControl::GameTownShaderControl() { g_instance = this; }

GameTownShaderControl* GameTownShaderControl::GetInst() { return g_instance; }

void GameTownShaderControl::OnDestroy() {
  // An older instance destroyed after a newer one was made must not clear the newer one's pointer.
  if (g_instance == this) g_instance = nullptr;
}

std::vector<engine::Renderer*> GameTownShaderControl::GetHologramGoList(engine::GameObject* statue) {
  std::vector<engine::Renderer*> bodies;
  if (!statue) return bodies;
  for (engine::Renderer* r : statue->GetComponentsInChildren<engine::Renderer>())
    if (r->Name().find("Body") != std::string::npos) bodies.push_back(r);
  return bodies;
}

void GameTownShaderControl::AppendToBodies(engine::GameObject* statue, const engine::MaterialPtr& material) {
  for (engine::Renderer* r : GetHologramGoList(statue)) r->materials.push_back(material);
}

void GameTownShaderControl::RemoveFromBodies(engine::GameObject* statue, std::string_view name) {
  for (engine::Renderer* r : GetHologramGoList(statue)) {
    auto& list = r->materials;
    for (size_t i = list.size(); i-- > 0;) {
      if (list[i] && list[i]->name == name) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        // One per renderer and call, so a material added twice needs two removals.
        break;
      }
    }
  }
}

void GameTownShaderControl::AddHologramMaterial(engine::GameObject* statue) {
  if (hologramMat) AppendToBodies(statue, hologramMat);
}

void GameTownShaderControl::RemoveHologramMaterial(engine::GameObject* statue) {
  if (hologramMat) RemoveFromBodies(statue, hologramMat->name);
}
