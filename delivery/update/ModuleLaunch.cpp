// The update module's part in the launch: its creation and start, the login scene and update screen, the
// resource check, the restart entry points, the cache reset and the release.
#include "delivery/BundleLoadManager.h"
#include "delivery/DeliveryConst.h"
#include "delivery/bundles/AssetBundleModule.h"
#include "delivery/config/Client.h"
#include "delivery/launch/LaunchSteps.h"
#include "delivery/launch/UI_Logo_Panel.h"
#include "delivery/launch/UI_ResUpdate_Panel_Update.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/device/CrashReport.h"
#include "frame/GameLifecycle.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/PanelManager.h"
#include "frame/ResourceManager.h"
#include "services/StringConst.h"
#include "ui/UI_MessageBox_Manager.h"

// Static, so only the first ShowLogin of the process waits for the login scene; a module created
// later goes straight on.
bool ResourceUpdateModule::isFirst = true;

void ResourceUpdateModule::Awake() {
  // Registered before the other start-up calls, so code that looks up the instance from here on
  // finds this one.
  m_Instance = this;
  std::string channel = engine::FormatTextOf(kCrashChannelLabel, Client::ChannelToLocateGroup).value_or("");
  engine::CrashReport::Init(DeliveryConst::kCrashReportAppId, channel, GetEngine().App().version, "unknown");
  LaunchSteps::Get().StartChannelSdk();
}

// The local version and the channel group are set before InternalStart, because that call starts
// the routine that brings up the update screen.
void ResourceUpdateModule::Start() {
  GetEngine().App().sleepTimeout = engine::kSleepNever;
  CheckLocalBundleVersion();
  ReadLocalVersinFile();
  Client::ChannelToLocateGroup = Client::Channel();
  InternalStart();
}

void ResourceUpdateModule::OnDestroy() {
  // Clears the shared instance only if it is still this object, so a late destruction does not
  // unregister a newer module.
  if (m_Instance.Get() == this) m_Instance.Reset();
  if (engine::GameObject* object = GetEngine().Find(kObjectName, true)) GetEngine().Destroy(object);
}

void ResourceUpdateModule::InternalStart() {
  if (!CheckIsSPathAB()) engine::Log("[ResourceUpdateModule] zip mode: the package's bundles are unpacked first");
  PanelManager::GetInst();
  LoadUIAndCntServer();
  GetEngine().DontDestroyOnLoad(&GetGameObject());
}

void ResourceUpdateModule::LoadUIAndCntServer() {
  // An existing screen means the login was already shown, so a repeated call does not open a
  // second one.
  if (!m_UI_Ctrl) StartRoutine(ShowLogin());
}

engine::Routine ResourceUpdateModule::ShowLogin() {
  engine::Engine& engine = GetEngine();
  bool wait = isFirst;
  isFirst = false;
  // A missing scene is logged but does not stop the launch; the update screen is shown anyway.
  if (!engine.LoadScene(kLoginScene)) {
    engine::LogError("[ResourceUpdateModule] no scene {}", kLoginScene);
  } else if (wait) {
    auto loaded = engine::WaitUntil([&engine] { return engine.GetSceneByName(kLoginScene) != nullptr; });
    co_await loaded;
  }
  ShowUpdate();
  // The logo stays up one more frame, so it closes after ShowUpdate has run and not before.
  co_await engine::NextFrame();
  if (UI_Logo_Panel* logo = UI_Logo_Panel::GetInst()) logo->CloseUI();
}

void ResourceUpdateModule::StartCheckABFile() {
  // A new check waits for its own end, not for an earlier one's.
  m_isDown = false;
  ResourceManager* resources = ResourceManager::GetInst();
  if (!resources) return;
  engine::Ref<ResourceUpdateModule> self(this);
  // Loading may finish after the module is destroyed, so the callback tests the Ref first. Without
  // a ResourceManager nothing is started and m_isDown stays false.
  resources->LoadResource([self] {
    if (self) self->m_isDown = true;
  });
}

// Restarts the download on the screen only; running routines and the load flags are left as they
// are, unlike in ReDownload.
void ResourceUpdateModule::TryDownload() {
  if (auto* screen = m_UI_Ctrl.Get()) screen->StartReDownload();
}

// Clears the load flags even without a screen. Routines are stopped before the restart, so an
// earlier download does not run on beside the new one.
void ResourceUpdateModule::ReDownload() {
  if (ResourceManager* resources = ResourceManager::GetInst()) {
    resources->SetResourceLoadOk(false);
    resources->SetResourceLoading(false);
  }
  if (auto* screen = m_UI_Ctrl.Get()) {
    StopAllRoutines();
    screen->StartReDownload();
  }
}

// Goes back further than ReDownload, to connecting to the server, and does not touch the load
// flags.
void ResourceUpdateModule::ReConnectServerAndDownload() {
  if (auto* screen = m_UI_Ctrl.Get()) {
    StopAllRoutines();
    screen->StartConnectServer();
  }
}

void ResourceUpdateModule::DeleteLocalCacheDialog(bool isLogin) {
  PausePlayLoadingImage();
  engine::Ref<ResourceUpdateModule> self(this);
  auto close = [] {
    if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->CloseUI();
  };
  UI_MessageBox_Manager::GetInst()->ShowMessageBox_OKCancel(
      "", StringConst::GetText(110).value_or(""),
      [self, close, isLogin] {
        close();
        ResourceUpdateModule* m = self.Get();
        if (!m) return;
        // At login the cache is deleted and the game jumps to its update check. Otherwise the
        // module resets itself in place through Reset.
        if (isLogin) {
          m->DeleteLocalCache();
          GameLifecycle::Get().JumpToCheckUpdate();
          return;
        }
        m->IsResetting = true;
        m->SetIsContinueDownloadABFile(false);
        // Must come before StartRoutine, or it would stop the Reset routine as well.
        m->StopAllRoutines();
        UI_MessageBox_Manager::GetInst()->ClearAll();
        m->StartRoutine(m->Reset());
        m->DeleteLocalCache();
        // The client.json and manifest in use may have been the cache's, which are gone now: the next run
        // reads the package's, so nothing asks for a bundle of a manifest that no longer exists.
        m->m_ClientVersionType = ClientVersionNewType::None;
        m->ReadLocalVersinFile();
        m->CheckIsSPathAB();
      },
      [self, close] {
        // Cancelling only resumes the loading image paused when the dialog opened; the cache is
        // untouched.
        if (ResourceUpdateModule* m = self.Get()) m->StartPlayLoadingImage(false);
        close();
      },
      nullptr, nullptr, true, "", "", true, true, true);
}

// With a GameManager the teardown is left to it; without one the steps are done here. Both ways
// end in a new connection if the update screen exists.
engine::Routine ResourceUpdateModule::Reset() {
  if (GameManager* gm = Lumbra::LuaHelper::GetGameManager()) {
    co_await gm->Reset();
  } else {
    // Waits until no bundle is loading, so the loader is not reset in the middle of one; a missing
    // loader counts as idle.
    auto idle = engine::WaitUntil([] {
      AssetBundleModule* loader = AssetBundleModule::GetInst();
      return !loader || !loader->IsLoadingAB();
    });
    co_await idle;
    if (ResourceManager* resources = ResourceManager::GetInst()) {
      resources->SetResourceLoadOk(false);
      resources->SetResourceLoading(false);
    }
    if (BundleLoadManager* patch = BundleLoadManager::GetInst()) patch->ResetDownload();
    if (AssetBundleModule* loader = AssetBundleModule::GetInst()) loader->AssetBundleModuleReset();
    LaunchSteps::Get().CloseConnection();
    ResourceManager::Reset();
    SetUIText(StringConst::GetText(104).value_or(""), "", "");
  }
  if (auto* screen = m_UI_Ctrl.Get()) screen->StartConnectServer();
}

void ResourceUpdateModule::ReleaseModule() {
  // The screen is closed while the module still holds its reference, which is dropped before the
  // module itself is destroyed.
  if (auto* screen = m_UI_Ctrl.Get()) screen->CloseUI();
  m_UI_Ctrl.Reset();
  GetEngine().Destroy(this);
}
