#include "app/DeliveryStart.h"

#include "delivery/config/Client.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "services/FTPTool.h"
#include "services/ZipHelper.h"

void StartDelivery(const HostOptions& options) {
  if (options.looseScripts) {
    ClientConfig config;
    auto text = engine::Files::ReadText(options.contentDir + "/config/client/client.json");
    if (text && ResourceUpdateModule::ParseClientConfigFile(*text, config)) {
      Client::SetClientVersionAndFileServerUrl(config.Version, config.FileServerUrl, config.AnalyticsAppID,
                                               config.Sdkid, config.GameID, config.LoadingGroupID, config.LogoID);
      Client::NetKey = config.NetKey;
      ZipHelper::SetKeyMaterial(config.DesKey, config.DesIV);
      FTPTool::SetUsrPwd(config.FtpUser, config.FtpPassword);
    }
    engine::Log("trivvets: content served loose from {}", options.contentDir);
    return;
  }
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return;
  auto* update = engine->CreateObject("ResourceUpdateModule")->AddComponent<ResourceUpdateModule>();
  update->CheckLocalBundleVersion();
  update->ReadLocalVersinFile();
  if (!update->CheckIsSPathAB()) engine::LogError("trivvets: the package {} is not in bundle mode", options.packageDir);
  update->PreloadLocalManifest();
  update->ShowUpdate();
  engine::Log("trivvets: bundles from {}", options.packageDir);
}
