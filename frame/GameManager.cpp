/*
 * Drives the game's modules: Awake fills an ordered list, and Start, Update, LateUpdate and quit
 * pass down it in that order. Update first runs the fixed steps, from an unscaled and a scaled
 * accumulator, then the per-frame calls, then the account flags. Init loads the resources and then
 * starts the scripts through OnInitialize, which Start also calls when the resources are already
 * there; the static `initialize` flag keeps a finished start from being repeated. Reset takes
 * things down over several frames and clears that flag, so the scripts can start again.
 */
#include "frame/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "frame/LuaManager.h"
#include "frame/ModuleName.h"
#include "frame/AccountSignals.h"
#include "frame/GameLifecycle.h"
#include "frame/SubsystemMakers.h"
#include "frame/NormalScriptTimer.h"
#include "frame/PanelManager.h"
#include "frame/PoolModule.h"
#include "frame/ResourceManager.h"
#include "frame/ScalableScriptTimer.h"
#include "frame/Util.h"

#include <chrono>
#include <stdexcept>

bool GameManager::initialize = false;
double GameManager::ExecuteFrameTime = 1.0 / 60.0;
float GameManager::LoicFrameTime = 0.05f;
bool GameManager::isAppPaused = false;
float GameManager::m_fTimeScale = 1.f;
bool GameManager::IsPrivacyOk = false;

namespace {

constexpr const char* kLauncherScene = "Scenes_Launcher";
constexpr double kBackgroundLimitSeconds = 600;
// Far below any step length a script would set, far above the rounding of summed frame times.
constexpr double kStepTolerance = 1e-7;

}  // namespace

void GameManager::Awake() {
  engine::Log("GameManager was created");
  // Gives the first resume a time to measure from even if no pause came before it.
  pauseTime = GetEngine().GetWallClock().LocalNow();
  RegisterFrameModules();
}

void GameManager::RegisterFrameModules() {
  SubsystemMakers& makers = SubsystemMakers::Get();
  // The maker comes from outside the frame and may return none; the module is then left out with a
  // warning, and FindGameModule gives null for it.
  auto later = [&](const char* name) {
    if (auto module = makers.CreateModule(name)) RegisterGameModule(name, std::move(module));
    else engine::LogWarning("[GameManager] no game module {}", name);
  };
  RegisterGameModule(ModuleName::Pool, std::make_shared<GameBase::PoolModule>());
  later(ModuleName::Message);
  later(ModuleName::Role);
  later(ModuleName::Camera);
  later(ModuleName::Timeline);
  RegisterGameModule(ModuleName::ScalableTimer, std::make_shared<ScalableScriptTimer>());
  RegisterGameModule(ModuleName::NormalTimer, std::make_shared<NormalScriptTimer>());
}

void GameManager::RegisterGameModule(const std::string& _sName, std::shared_ptr<GameModule> _kModule) {
  // A known name keeps its place in the list, and so its turn in each pass; only the module is
  // swapped, with no Close or OnStart call here.
  for (auto& [name, module] : m_GameModuleList) {
    if (name == _sName) {
      module = std::move(_kModule);
      return;
    }
  }
  m_GameModuleList.emplace_back(_sName, std::move(_kModule));
}

GameModule* GameManager::FindGameModule(const std::string& _sName) const {
  for (auto& [name, module] : m_GameModuleList)
    if (name == _sName) return module.get();
  return nullptr;
}

GameModule& GameManager::GetGameModule(const std::string& _sName) const {
  GameModule* module = FindGameModule(_sName);
  // For modules the caller cannot do without; FindGameModule returns null instead.
  if (!module) throw std::invalid_argument("GetGameModule: no game module named " + _sName);
  return *module;
}

int GameManager::GetLogicFrame() const {
  return GetGameModule<NormalScriptTimer>(ModuleName::NormalTimer).GetLogicFrame();
}

int GameManager::GetBattleLogicFrame() const {
  return GetGameModule<ScalableScriptTimer>(ModuleName::ScalableTimer).GetBattleLogicFrame();
}

void GameManager::SetTimeScale(float scale) {
  m_fTimeScale = scale;
  GetEngine().SetTimeScale(scale);
}

void GameManager::Start() {
  ResourceManager* resources = ResourceManager::GetInst();
  // When loading has not finished, the callback set up in Init starts the scripts later, after the
  // modules' OnStart.
  if (resources && resources->ResourceLoadOk()) OnInitialize();
  for (auto& [name, module] : m_GameModuleList) module->OnStart();
}

void GameManager::Update() {
  RunFixedSteps();
  for (auto& [name, module] : m_GameModuleList) module->OnUpdate();
  CheckSDKFlags();
}

void GameManager::RunFixedSteps() {
  if (ExecuteFrameTime <= kStepTolerance) {
    // A step length a script set to zero (or less) would never end the loop.
    engine::LogError("[GameManager] ExecuteFrameTime {} is no step length: no fixed steps run", ExecuteFrameTime);
    return;
  }
  const engine::TimeState& time = GetEngine().Time();
  UnscaledElsp += time.unscaledDeltaTime;
  // With a step of 1/60 s, a frame of 0.04 s runs two steps and carries about 0.0067 s over. The
  // tolerance may leave a tiny negative rest, which the next frame makes up.
  while (UnscaledElsp + kStepTolerance >= ExecuteFrameTime) {
    ++CurUnscaledFrame;
    UnscaledElsp -= ExecuteFrameTime;
    for (auto& [name, module] : m_GameModuleList) module->OnUnscaledFixedUpdate(CurUnscaledFrame);
  }
  ScaledElsp += time.deltaTime;
  // At a time scale of 0.5 and 60 frames a second this gains 1/120 s a frame, so a step runs every
  // second frame; at scale 0 none run, while the unscaled steps go on.
  while (ScaledElsp + kStepTolerance >= ExecuteFrameTime) {
    ++CurScaledFrame;
    ScaledElsp -= ExecuteFrameTime;
    for (auto& [name, module] : m_GameModuleList) module->OnScaledFixedUpdate(CurScaledFrame);
  }
}

void GameManager::CheckSDKFlags() {
  AccountSignals& sdk = AccountSignals::Get();
  // While the app is paused both flags are left alone and are read again in later updates.
  if (sdk.IsLogoutSucc() && !isAppPaused) {
    sdk.InitializeSDK();
    if (sdk.IsInGame()) sdk.Logout();
  }
  if (sdk.IsSwitchAcc() && !isAppPaused) {
    sdk.ClearSwitchAcc();
    if (sdk.IsInGame()) sdk.Logout();
  }
}

void GameManager::LateUpdate() {
  for (auto& [name, module] : m_GameModuleList) module->OnLateUpdate();
}

void GameManager::OnApplicationQuit() {
  for (auto& [name, module] : m_GameModuleList) {
    engine::Log("[GameManager] {}.Close()", name);
    module->Close();
  }
}

void GameManager::OnApplicationPause(bool paused) {
  engine::Log(paused ? "True" : "False");
  isAppPaused = paused;
  engine::WallClock::TimePoint now = GetEngine().GetWallClock().LocalNow();
  if (paused) {
    pauseTime = now;
    return;
  }
  GameLifecycle& steps = GameLifecycle::Get();
  steps.KeepResolution();
  double away = std::chrono::duration<double>(now - pauseTime).count();
  engine::Scene* scene = GetEngine().ActiveScene();
  std::string sceneName = scene ? scene->Name() : std::string();
  // The limit is inclusive: 600 s away triggers the jump, 599 s does not. With no active scene the
  // name is empty, which counts as outside the launcher.
  if (sceneName != kLauncherScene && away >= kBackgroundLimitSeconds) {
    steps.JumpToCheckUpdate();
    engine::Log("==========> LoginManager.Instance.JumpToCheckUpdate()");
  }
  engine::Log("==========> delta {}, scene.name {}", away, sceneName);
}

void GameManager::OnDestroy() {
  if (LuaManager* lua = GetLuaManager()) lua->Close();
  engine::Log("~GameManager was destroyed");
}

void GameManager::Init() {
  engine::Engine& engine = GetEngine();
  engine.DontDestroyOnLoad(&GetGameObject());
  if (ResourceManager* resources = ResourceManager::GetInst()) {
    // The load may finish after this component is gone; the reference then tests empty.
    engine::Ref<GameManager> self(this);
    resources->LoadResource([self] {
      if (!self) return;
      // The reference is a parameter, not a capture: the coroutine keeps its own copy, whereas
      // captures would die with this lambda before the routine resumes.
      auto startScripts = [](engine::Ref<GameManager> gm) -> engine::Routine {
        co_await engine::NextFrame();
        if (gm) gm->OnInitialize();
      };
      self->StartRoutine(startScripts(self));
    });
  }
  engine.App().sleepTimeout = engine::kSleepNever;
  engine.App().targetFrameRate = 60;
}

void GameManager::OnInitialize() {
  // Both Start and the load callback can get here; once one has finished the sequence, the other
  // does nothing.
  if (initialize) return;
  GameLifecycle& steps = GameLifecycle::Get();
  steps.CreateWaitingOverlay();
  if (steps.IsIOSSPMode()) steps.SetWaitingOverlaySilent();
  LuaManager* lua = GetLuaManager();
  if (!lua) {
    engine::LogError("[GameManager.OnInitialize] no \"LuaManager\" is registered: the scripts cannot start");
    startFailed_ = true;
    return;
  }
  // An exception from any step below leaves this set and `initialize` false, so a later call tries
  // again.
  startFailed_ = true;  // until the whole sequence has run
  lua->InitStart();
  steps.InitializeWordFilter();
  lua->DoFile("PreLoad");
  lua->DoFile("Base/Game_C");
  Lumbra::Util::CallMethodNoResults("Game", "OnInitOK");
  lua->DoFile("Base/EventManager");
  startFailed_ = false;
  initialize = true;
}

engine::Routine GameManager::Reset() {
  GameLifecycle& steps = GameLifecycle::Get();
  // The component can be destroyed during any of the waits below, so later uses of its state go
  // through this reference.
  engine::Ref<GameManager> self(this);

  if (GameModule* camera = FindGameModule(ModuleName::Camera)) steps.ResetCameraModule(*camera);
  steps.ReleaseScreenTransitions();
  co_await engine::NextFrame();

  while (steps.IsLoadingBundles()) co_await engine::NextFrame();
  // The scripts clean up while the Lua manager is still open; it is closed only near the end.
  Lumbra::Util::CallMethodNoResults("Game", "Clear");
  steps.ClearTextTables();
  steps.CloseFade();
  co_await engine::NextFrame();

  while (steps.IsLoadingBundles()) co_await engine::NextFrame();
  if (PanelManager* panels = PanelManager::GetInst()) panels->Clear();
  co_await engine::NextFrame();

  // Only the steps that use this component's own state need it alive; the process-wide ones always run.
  // Every pool's template and "_Pool" hold come from the bundles the loader's reset unloads: the pools go
  // first, as a first launch has none.
  if (self)
    if (auto* pools = self->FindGameModule<GameBase::PoolModule>(ModuleName::Pool)) pools->Clear(true);
  steps.ResetBundleLoader();
  if (self) {
    for (const char* name : {ModuleName::ScalableTimer, ModuleName::NormalTimer})
      if (auto* timer = self->FindGameModule<ScriptTimer>(name)) timer->Reset();
  }
  ResourceManager::Reset();
  co_await engine::NextFrame();

  if (self)
    if (LuaManager* lua = self->GetLuaManager()) lua->Close();
  co_await engine::NextFrame();

  steps.ReleaseWordFilter();
  // From here OnInitialize runs its full sequence again instead of returning early.
  initialize = false;
  steps.ResetLauncherTexts();
}

void GameManager::CheckIAPConn(std::function<void()> callback) {
  if (!callback) return;
  StartRoutine(GameLifecycle::Get().CheckAppState(std::move(callback)));
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  // These repeat the initial values at the top; change both together.
  GameManager::initialize = false;
  GameManager::ExecuteFrameTime = 1.0 / 60.0;
  GameManager::LoicFrameTime = 0.05f;
  GameManager::isAppPaused = false;
  GameManager::m_fTimeScale = 1.f;
  GameManager::IsPrivacyOk = false;
});
}  // namespace
