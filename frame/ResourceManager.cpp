#include "frame/ResourceManager.h"

#include "frame/MyComponentCtrl.h"

namespace {
constexpr const char* kHolder = "_ResourceManager";
}

ResourceManager* ResourceManager::GetInst() {
  if (!engine::Engine::Current()) return nullptr;
  return MyComponentCtrl::Attach<ResourceManager>(kHolder, true, nullptr, true, true);
}

void ResourceManager::LoadResource(std::function<void()> onLoaded) {
  m_bResourceLoadOk = true;
  if (onLoaded) onLoaded();
}

void ResourceManager::Reset() {}
