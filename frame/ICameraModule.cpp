#include "frame/ICameraModule.h"

#include "frame/GameManager.h"
#include "frame/LuaHelper.h"

std::weak_ptr<ICameraModule> ICameraModule::Find() {
  GameManager* gm = Lumbra::LuaHelper::GetGameManager();
  if (!gm) return {};
  for (const auto& [name, module] : gm->GameModuleList()) {
    if (name == "CameraModule") return std::dynamic_pointer_cast<ICameraModule>(module);
  }
  return {};
}
