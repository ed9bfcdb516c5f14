#include "net/LoginManager.h"

#include "engine/core/Engine.h"

namespace {
engine::Ref<LoginManager> g_instance;
constexpr const char* kLoginScene = "Scenes_Login";
}  // namespace

LoginManager* LoginManager::Instance() { return g_instance.Get(); }

void LoginManager::Awake() { g_instance = this; }

void LoginManager::OnDestroy() {
  if (g_instance == this) g_instance.Reset();
}

bool LoginManager::LoginSceneLoaded() const { return GetEngine().GetSceneByName(kLoginScene) != nullptr; }

void LoginManager::Logout() {}
void LoginManager::JumpToCheckUpdate() {}
