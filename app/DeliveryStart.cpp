#include "app/DeliveryStart.h"

#include "delivery/bundles/AssetBundleModule.h"
#include "delivery/bundles/AssetBundleModuleAudio.h"
#include "delivery/bundles/AssetBundleModuleLoader.h"
#include "delivery/config/Client.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "frame/BundleLoader.h"
#include "frame/ResourceManager.h"
#include "services/ConfigSource.h"
#include "services/StringConst.h"

void StartDelivery(const HostOptions& options) {
  BundleLoader::Install(std::make_unique<AssetBundleModuleLoader>());
  AudioAssets::Install(std::make_unique<AssetBundleModuleAudio>());
  StringConst::Hooks texts;
  texts.savedLanguage = [] { return AssetBundleModule::GetSavedLanguageName().value_or(""); };
  StringConst::SetHooks(texts);
  auto tables = [](std::string_view name) { return ResourceManager::LoadMultiVersionConfigBytes(std::string(name)); };
  ConfigSource::SetLoaders(tables, tables);

  if (options.looseScripts) {
    engine::Resources::SetRoot(options.contentDir + "/package");
    AssetBundleModule::SetLooseContent(options.contentDir);
    ClientConfig config;
    auto text = engine::Files::ReadText(options.contentDir + "/config/client/client.json");
    if (text && ResourceUpdateModule::ParseClientConfigFile(*text, config))
      Client::SetClientVersionAndFileServerUrl(config.Version, config.FileServerUrl, config.AnalyticsAppID,
                                               config.Sdkid, config.GameID, config.LoadingGroupID, config.LogoID);
    engine::Log("trivvets: content served loose from {}", options.contentDir);
    return;
  }
  engine::Resources::SetRoot(options.packageDir + "/Resources");
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return;
  auto* update = engine->CreateObject("ResourceUpdateModule")->AddComponent<ResourceUpdateModule>();
  update->CheckLocalBundleVersion();
  update->ReadLocalVersinFile();
  if (!update->CheckIsSPathAB()) engine::LogError("trivvets: the package {} is not in bundle mode", options.packageDir);
  engine::Log("trivvets: bundles from {}", options.packageDir);
}

void StopDelivery() {
  BundleLoader::Install(nullptr);
  AudioAssets::Install(nullptr);
  AssetBundleModule::SetLooseContent("");
  StringConst::SetHooks({});
  ConfigSource::SetLoaders(nullptr, nullptr);
}
