/*
 * Builds the application's managers in a fixed order and attaches the AppView component. Each name
 * in the list is offered first to the frame's own classes and, when that returns false, to
 * SubsystemMakers, which creates what the other folders supply. A name that both turn down costs a
 * warning, and the loop goes on with the next one.
 */
#include "frame/StartUpCommand.h"

#include "engine/core/Log.h"
#include "frame/AppFacade.h"
#include "frame/AppView.h"
#include "frame/DownloadManager.h"
#include "frame/GameManager.h"
#include "frame/InputManager.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"
#include "frame/SubsystemMakers.h"
#include "frame/PanelManager.h"
#include "frame/ResourceManager.h"
#include "frame/ThreadManager.h"
#include "frame/TimerManager.h"

#include <array>
#include <string>

namespace {

// Each manager is created as it is registered, so later ones find the earlier ones in the registry.
constexpr std::array kManagers = {
    ManagerName::LoginManager,
    ManagerName::Lua,
    ManagerName::SceneScheduler,
    ManagerName::BundleManager,
    ManagerName::Panel,
    ManagerName::Timer,
    ManagerName::Resource,
    ManagerName::Thread,
    ManagerName::Game,
    ManagerName::UserInput,
    ManagerName::AudioMgr,
    ManagerName::PushMgr,
    ManagerName::VoskShareManager,
    ManagerName::DownloadManager,
};

// AddManager needs the class at compile time, so the name is compared by its text and mapped to a
// type here. False for a name such as LoginManager is the normal way to hand it on to
// SubsystemMakers.
bool AddFrameManager(AppFacade& facade, const std::string& name) {
  if (name == ManagerName::Lua) return facade.AddManager<LuaManager>(name);
  if (name == ManagerName::Panel) return facade.AddManager<PanelManager>(name);
  if (name == ManagerName::Timer) return facade.AddManager<TimerManager>(name);
  if (name == ManagerName::Resource) return facade.AddManager<ResourceManager>(name);
  if (name == ManagerName::Thread) return facade.AddManager<ThreadManager>(name);
  if (name == ManagerName::Game) return facade.AddManager<GameManager>(name);
  if (name == ManagerName::UserInput) return facade.AddManager<InputManager>(name);
  if (name == ManagerName::DownloadManager) return facade.AddManager<DownloadManager>(name);
  return false;
}

}  // namespace

// An engine must be current, since the pointer is dereferenced at once.
void StartUpCommand::Execute(IMessage&) {
  engine::Engine& engine = *engine::Engine::Current();
  // Without that object no view is added and start-up continues.
  if (engine::GameObject* generator = engine.Find("GlobalGenerator")) generator->AddComponent<AppView>();

  AppFacade& facade = AppFacade::Instance();
  for (const char* name : kManagers) {
    if (AddFrameManager(facade, name) || SubsystemMakers::Get().AddManager(name)) {
      engine::Log("[StartUpCommand] manager registered: {}", name);
    } else {
      engine::LogWarning("[StartUpCommand] no manager for {}", name);
    }
  }
}
