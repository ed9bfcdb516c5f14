/*
 * Brings the game up from the host's options in one of two ways. The packed start registers the
 * launcher and login scenes from the package and loads the launcher scene. The development start
 * reads a loose client.json into the shared client settings, then creates the root object that
 * carries Main.
 */
#include "app/DeliveryStart.h"

#include "delivery/DeliveryConst.h"
#include "delivery/config/Client.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "engine/storage/Files.h"
#include "frame/GameManager.h"
#include "frame/Main.h"
#include "frame/ManagerName.h"
#include "services/FTPTool.h"
#include "services/ZipHelper.h"

bool StartLaunch(engine::Engine& engine, const HostOptions& options) {
  const std::string scenes = options.packageDir + "/Resources/Scenes/";
  // Both files must exist, though just the launcher scene is loaded here; a missing login scene
  // ends the start as well.
  for (const char* name : {DeliveryConst::kLauncherScene, ResourceUpdateModule::kLoginScene}) {
    std::string file = scenes + name + ".scene";
    if (!engine::Files::Exists(file)) {
      engine::LogError("trivvets: the package has no scene {}", file);
      return false;
    }
    engine.RegisterScene(name, engine::SceneFile::FromFile(file));
  }
  engine::Log("trivvets: bundles from {}", options.packageDir);
  return engine.LoadScene(DeliveryConst::kLauncherScene);
}

void ReadLooseClientConfig(const HostOptions& options) {
  ClientConfig config;
  auto text = engine::Files::ReadText(options.contentDir + "/config/client/client.json");
  // A missing or unparsable file does not stop the start: the settings keep what they held.
  if (text && ResourceUpdateModule::ParseClientConfigFile(*text, config)) {
    Client::SetClientVersionAndFileServerUrl(config.Version, config.FileServerUrl, config.AnalyticsAppID, config.Sdkid,
                                             config.GameID, config.LoadingGroupID, config.LogoID);
    Client::NetKey = config.NetKey;
    ZipHelper::SetKeyMaterial(config.DesKey, config.DesIV);
    FTPTool::SetUsrPwd(config.FtpUser, config.FtpPassword);
  }
}

void StartDevelopment(engine::Engine& engine, const HostOptions& options) {
  ReadLooseClientConfig(options);
  engine::Log("trivvets: content served loose from {}: no launch chain, the privacy consent counts as given",
              options.contentDir);
  // Set before Main is added, so whatever Main starts finds the consent already given.
  GameManager::IsPrivacyOk = true;
  engine.CreateObject(ManagerName::Game)->AddComponent<Main>();
}
