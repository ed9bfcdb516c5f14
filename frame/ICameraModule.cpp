/*
 * Finds the camera module by name in the game manager's list and returns a weak pointer, so
 * callers don't keep it alive.
 */
#include "frame/ICameraModule.h"

#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/ModuleName.h"

std::weak_ptr<ICameraModule> ICameraModule::Find() {
  GameManager* gm = Lumbra::LuaHelper::GetGameManager();
  if (!gm) return {};
  for (const auto& [name, module] : gm->GameModuleList()) {
    if (name == ModuleName::Camera) return std::dynamic_pointer_cast<ICameraModule>(module);
  }
  return {};
}
