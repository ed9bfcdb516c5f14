// The update screen's launch driver: from the opened screen through the configuration fetch, the close-server
// notice and the version decision to the frame's start, the privacy consent and the login panel.
#include "delivery/config/NoticeConfig.h"
#include "delivery/launch/LaunchManager.h"
#include "delivery/launch/LaunchSteps.h"
#include "delivery/launch/UI_ResUpdate_Panel_Update.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "frame/GameManager.h"
#include "frame/Main.h"
#include "frame/ManagerName.h"
#include "services/DebugConfig.h"
#include "services/StringConst.h"

namespace {

using State = UIResUpdateStateEnum;
using Mode = ResourceUpdateModule::DataLoadModeEnum;

std::string launcherText(int id) { return StringConst::GetText(id).value_or(""); }

}  // namespace

void UI_ResUpdate_Panel_Update::StartDriver(engine::Routine routine) {
  // The root object and the login hand-over happen once per launch: an older run never goes on.
  if (m_Driver) StopRoutine(m_Driver);
  // The handle is kept so that the next StartDriver can stop this run.
  m_Driver = StartRoutine(std::move(routine));
}

void UI_ResUpdate_Panel_Update::StartConnectServer() { StartDriver(DoConnectServerAndDownload()); }

void UI_ResUpdate_Panel_Update::StartReDownload() { StartDriver(DoStartReDownLoad()); }

// Moves the bar in a straight line from where it stands now to `to`. From 0 to 0.9 in 1 s, it
// shows 0.45 after half a second. A frame that overshoots the end is clamped to exactly `to`.
// `finished` may be null when nobody waits.
engine::Routine UI_ResUpdate_Panel_Update::AnimateBar(float to, float seconds, std::shared_ptr<bool> finished) {
  float from = Slider_ProcessBar ? Slider_ProcessBar->value() : 0;
  for (double elapsed = 0; elapsed < seconds;) {
    co_await engine::NextFrame();
    elapsed += GetEngine().Time().deltaTime;
    SetProcessBar(from + (to - from) * static_cast<float>(std::min(1.0, elapsed / seconds)));
  }
  if (finished) *finished = true;
}

engine::Routine UI_ResUpdate_Panel_Update::Connect() {
  ChangeState(State::ConnectServer);
  SetText(launcherText(104), "", "");
  SetProcessBar(0);
  // Shared, because the animation routine sets it while the wait below reads it, and either may
  // end first.
  auto finished = std::make_shared<bool>(false);
  StartRoutine(AnimateBar(0.9f, 1, finished));
  co_await LaunchManager::Instance().Connect();
  // The step lasts at least the bar's second, however fast the files came.
  auto until = engine::WaitUntil([finished] { return *finished; });
  co_await until;
  // Not awaited: the last tenth fills while the driver already goes on.
  StartRoutine(AnimateBar(1.0f, 0.1f, nullptr));
}

void UI_ResUpdate_Panel_Update::CreateGameManager() {
  engine::Log("[UI_ResUpdate_Panel_Update] the frame starts");
  GetEngine().CreateObject(ManagerName::Game)->AddComponent<Main>();
}

engine::Routine UI_ResUpdate_Panel_Update::Download() {
  ChangeState(State::ResTryUpdate);
  co_await LaunchManager::Instance().Download();
  // When a reconnect is needed, no way was carried out and this step will run again; starting the
  // frame now would create the root object twice.
  if (!LaunchManager::Instance().NeedsReconnect()) CreateGameManager();
}

engine::Routine UI_ResUpdate_Panel_Update::ShowLogin() {
  auto until = engine::WaitUntil([] { return LaunchSteps::Get().LoginManagerReady(); });
  co_await until;
  engine::Log("[UI_ResUpdate_Panel_Update] the login panel opens");
  LaunchSteps::Get().ShowLoginPanel();
  SetText(launcherText(205), "", "");
}

// Repeats just the download step, using the group and server list that an earlier Connect left
// loaded.
engine::Routine UI_ResUpdate_Panel_Update::DoStartReDownLoad() { co_await Download(); }

// Runs the whole launch in order: connect, prepare the local files, check the close-server notice,
// download, wait for consent, show the login. The loop exists for one case, a download step that
// asks for a reconnect; other outcomes leave by co_return.
engine::Routine UI_ResUpdate_Panel_Update::DoConnectServerAndDownload() {
  ResourceUpdateModule* module = ResourceUpdateModule::GetInst();
  if (!module) {
    engine::LogError("[UI_ResUpdate_Panel_Update] no update module: the launch cannot run");
    co_return;
  }
  // The module can be destroyed while this routine is suspended, so it is tested again after waits
  // instead of keeping the raw pointer.
  engine::Ref<ResourceUpdateModule> update(module);
  LaunchManager& launch = LaunchManager::Instance();
  while (update) {
    update->PreloadLocalManifest();
    co_await Connect();
    // Connect has no return value: IsGetGroupOk tells whether all configuration files were loaded.
    if (!launch.IsGetGroupOk || !update) co_return;

    if (DebugConfig::Instance().GetConfigType().find("ios_sp") != std::string::npos)
      ResourceUpdateModule::IsIOSSPMode = true;
    LoadOtherUI();
    if (ResourceUpdateModule::DataLoadMode == Mode::SPathABMode) update->SaveVersionCode();
    else if (ResourceUpdateModule::DataLoadMode == Mode::ZipMode && update->CheckIsFirstRun()) {
      co_await update->UnZipAllFilesToDPath();
      // The wait also ends when the module is gone, otherwise it would hang; the next check tells
      // the two cases apart.
      auto unzipped = engine::WaitUntil([update] { return !update || update->UnZipABFilesOk(); });
      co_await unzipped;
      if (!update) co_return;
      update->ReadDPathVersinFile();
      update->LoadDPathABManifestFile();
    }
    if (update->IsMiniClient()) SetShowJumpButton(true);
    update->ReadFileTxtVerify();
    ChangeState(State::ForceUpdate);

    // The marker file in the data folder lets the run ignore the close-server notice.
    const bool ignoreNotice = engine::Files::Exists(GetEngine().App().persistentDataPath + kMarkerFile);
    // Checked before the version decision, so closed servers start neither a patch nor the frame.
    if (!ignoreNotice && NoticeConfig::Instance().CheckNoticeExist(NoticeInfoType::CloseServerNotice)) {
      PausePlayLoadingImage();
      // The notice may be answered after this screen is destroyed, so the callback holds a checked
      // reference instead of `this`.
      engine::Ref<UI_ResUpdate_Panel_Update> self(this);
      NoticeConfig::Instance().ShowNoticeUI(
          NoticeInfoType::CloseServerNotice,
          [self](engine::GameObject*) {
            if (!self) return;
            self->StartPlayLoadingImage(false);
            NoticeConfig::Instance().CloseNoticeUI();
            // A notice held back for today answers at once, inside this run: the new run starts a frame on.
            auto again = [](engine::Ref<UI_ResUpdate_Panel_Update> screen) -> engine::Routine {
              co_await engine::NextFrame();
              if (screen) screen->StartConnectServer();
            };
            self->StartRoutine(again(self));
          },
          "", "", false);
      engine::Log("[UI_ResUpdate_Panel_Update] the servers are closed: the launch waits for the notice");
      // This run ends here; only the notice's callback goes on. It starts the driver from the top,
      // so the configuration is fetched again and the notice is judged on new data.
      co_return;
    }

    co_await Download();
    // Goes back through the manifest preload and Connect, since the version window itself has to
    // be fetched anew.
    if (launch.NeedsReconnect()) continue;
    engine::Log("[UI_ResUpdate_Panel_Update] waiting for the privacy consent");
    // The frame was already started by Download; consent holds back only the login panel.
    auto until = engine::WaitUntil([] { return GameManager::IsPrivacyOk; });
    co_await until;
    co_await ShowLogin();
    co_return;
  }
}
