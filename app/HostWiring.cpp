/*
 * Plugs the game's subsystems into each other through static setters, for as long as one
 * HostWiring object lives. The constructor installs loaders, callbacks and resource roots chosen
 * from the host options; the destructor replaces them with null or empty values. The resource root
 * must be set before the shader list is read, because that list is loaded through it. Several
 * callbacks look up their target at call time, so a login scene or script manager created later is
 * still found.
 */
#include "app/HostWiring.h"

#include "scene/BubbleInfo.h"
#include "ui/UIManager.h"

#include "delivery/bundles/AssetBundleModule.h"
#include "delivery/bundles/AssetBundleModuleAudio.h"
#include "delivery/bundles/AssetBundleModuleLoader.h"
#include "delivery/config/Client.h"
#include "delivery/config/NoticeConfig.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/assets/Resources.h"
#include "engine/gestures/Gestra.h"
#include "engine/world/Material.h"
#include "frame/AppFacade.h"
#include "frame/BattleStage.h"
#include "frame/BundleLoader.h"
#include "frame/LuaHelper.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"
#include "frame/ResourceManager.h"
#include "net/login/LoginSceneCtrl.h"
#include "net/screens/UI_LoginNotice_Panel_Update.h"
#include "net/sdk/SDKManager.h"
#include "net/state/ServerTime.h"
#include "services/AudioAssets.h"
#include "services/ConfigSource.h"
#include "services/DebugConfig.h"
#include "services/KZProfiler.h"
#include "services/StringConst.h"

namespace {

// The package's "Shaders" folder lists the shaders the build includes: each file holds a shader's name.
void IncludePackageShaders() {
  for (engine::Asset* asset : engine::Resources::LoadAll("Shaders", engine::AssetType::Shader)) {
    auto* shader = dynamic_cast<engine::OpaqueAsset*>(asset);
    // The cast guards the bytes() calls below: an asset of another class is skipped.
    if (!shader) continue;
    std::string name(shader->bytes().begin(), shader->bytes().end());
    // Cuts trailing blanks and line ends: in "A/B\r\n" the last other character is at 2, so
    // erasing starts at 3. For a blank file find_last_not_of gives npos, and adding 1 wraps to 0,
    // which empties the name.
    name.erase(name.find_last_not_of(" \t\r\n") + 1);
    if (!name.empty()) engine::Shader::Include(name);
  }
}

}  // namespace

HostWiring::HostWiring(const HostOptions& options) {
  BundleLoader::Install(std::make_unique<AssetBundleModuleLoader>());
  AudioAssets::Install(std::make_unique<AssetBundleModuleAudio>());
  AssetBundleModule::SetTimeLineInitializer(
      [](engine::GameObject* o) { BattleStage::Get().InitializeTimeLineSync(o); });
  StringConst::Hooks texts;
  texts.savedLanguage = [] { return AssetBundleModule::GetSavedLanguageName().value_or(""); };
  StringConst::SetHooks(texts);
  // One loader serves both slots of ConfigSource; the string_view is copied into a string for the
  // resource manager.
  auto tables = [](std::string_view name) { return ResourceManager::LoadMultiVersionConfigBytes(std::string(name)); };
  ConfigSource::SetLoaders(tables, tables);
  // With contentDir "content", built-in resources come from "content/package" and loose bundles
  // from "content" itself. Otherwise the root is the package's "Resources" folder and no loose
  // tree is set.
  if (options.looseScripts) {
    engine::Resources::SetRoot(options.contentDir + "/package");
    AssetBundleModule::SetLooseContent(options.contentDir);
  } else {
    engine::Resources::SetRoot(options.packageDir + "/Resources");
  }
  IncludePackageShaders();
  // The hook keeps a pointer into this object, one reason why the class can't be copied.
  Gestra::SetUIHitTest(&uiHitTest_);
  UIManager::SetBubbleCanvasShow([](bool show) { BubbleInfo::SetUICanvas3DObjShow(show); });
  Client::SetChannelIdSource(&SDKManager::ChannelId);
  NoticeConfig::SetPanelView(std::make_shared<LoginNoticePanelView>());
  DebugConfig::Hooks debug;
  debug.clientIds = [] { return std::pair<int, int>{Client::sdkid(), Client::Channel()}; };
  debug.showLoginSceneGroup = [](int type) {
    // There may be no login scene when the switch fires; the request is then dropped.
    if (LoginSceneCtrl* scene = LoginSceneCtrl::GetInst()) scene->SetSceneObjectShowState(type, true);
  };
  debug.startLoadingSlideshow = [](int buttonType, const std::string& url1, const std::string& url2, int interval) {
    if (ResourceUpdateModule* update = ResourceUpdateModule::GetInst()) {
      // The images and interval are handed over before playback starts.
      update->SetLoadingImageState(buttonType, url1, url2, static_cast<float>(interval));
      update->StartPlayLoadingImage(false);
    }
  };
  DebugConfig::SetHooks(debug);
  Client::SetFileServerOverride(options.fileServer);
  Lumbra::LuaHelper::SetServerClock(&ServerTime::GetCurTime);
  // Lua counts only what its heap holds: reserved and used are the same figure.
  KZProfiler::SetScriptHeap([](double& reserved, double& used) {
    auto* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    // Reports 0 while the manager or its Lua state doesn't exist.
    reserved = used = lua && lua->lua ? static_cast<double>(lua->lua->HeapBytes()) : 0;
  });
}

// Members are destroyed after this body, so the gestures let go of uiHitTest_ while it still
// exists.
HostWiring::~HostWiring() {
  Lumbra::LuaHelper::SetServerClock(nullptr);
  KZProfiler::SetScriptHeap(nullptr);
  Client::SetFileServerOverride("");
  DebugConfig::SetHooks({});
  Client::SetChannelIdSource(nullptr);
  NoticeConfig::SetPanelView(nullptr);
  Gestra::SetUIHitTest(nullptr);
  UIManager::SetBubbleCanvasShow(nullptr);
  engine::Resources::SetRoot("");
  AssetBundleModule::SetLooseContent("");
  ConfigSource::SetLoaders(nullptr, nullptr);
  StringConst::SetHooks({});
  AssetBundleModule::SetTimeLineInitializer(nullptr);
  AudioAssets::Install(nullptr);
  BundleLoader::Install(nullptr);
}
