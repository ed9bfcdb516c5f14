#include "frame/PanelManager.h"

#include "frame/MyComponentCtrl.h"

PanelManager* PanelManager::GetInst() {
  if (!engine::Engine::Current()) return nullptr;
  return MyComponentCtrl::Attach<PanelManager>("_PanelManager", true, nullptr, true, true);
}

void PanelManager::Clear() {}
