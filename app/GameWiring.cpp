/*
 * Connects the frame's interfaces to the subsystems that do the work. Many methods forward one
 * call to a singleton and first check that it exists, so a call that finds no subsystem does
 * nothing or gives a neutral answer. The download services also hold state of their own: failed
 * downloads waiting for the answer of a shared message box. GameWiring owns one object of each
 * class; its constructor installs their addresses and its destructor takes them out again, so the
 * interfaces answer through these objects while a GameWiring lives.
 */
#include "app/GameWiring.h"

#include "battle/OrvoBattleEngine.h"
#include "battle/OrvoCmtTimeLineCtrl.h"
#include "battle/TimelineModule.h"
#include "battle/bind/BattleBind.h"
#include "maps/bind/MapsBind.h"
#include "delivery/BundleLoadManager.h"
#include "delivery/scenes/SceneSchedulerNative.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "delivery/bind/ClientBind.h"
#include "delivery/bind/SceneSchedulerBind.h"
#include "delivery/bundles/AssetBundleModule.h"
#include "delivery/launch/HttpDownloader.h"
#include "delivery/launch/LaunchManager.h"
#include "engine/core/Log.h"
#include "frame/AppFacade.h"
#include "frame/ManagerName.h"
#include "frame/ModuleName.h"
#include "net/login/LoginManager.h"
#include "net/MessageManager.h"
#include "net/transport/Net.h"
#include "net/login/RoleController.h"
#include "net/bind/NetBind.h"
#include "net/sdk/SDKManager.h"
#include "scene/CameraModule.h"
#include "scene/OrvoActorCtrl.h"
#include "scene/bind/SceneBind.h"
#include "services/AudioManager.h"
#include "services/DebugConfig.h"
#include "services/bind/AudioBind.h"
#include "services/bind/ServicesBind.h"
#include "services/bind/WordFilterBind.h"
#include "services/DeviceTool.h"
#include "services/LanguageService.h"
#include "services/StringConst.h"
#include "services/SDKPushXG.h"
#include "services/SoundID.h"
#include "services/VoskShareManager.h"
#include "services/WordFilter.h"
#include "ui/UIManager.h"
#include "ui/UI_FadeInOut_Manager.h"
#include "ui/UI_SwitchScreen_Update.h"
#include "ui/UI_MessageBox_Manager.h"
#include "ui/UI_Waiting_Panel_Manager.h"
#include "ui/bind/UIBind.h"

#include <string>

// Picks the manager's type by its registry name and lets the facade create it under that same
// name. An unknown name gives false, as does whatever the facade itself refuses.
bool GameSubsystemMakers::AddManager(std::string_view registryName) {
  AppFacade& facade = AppFacade::Instance();
  std::string name(registryName);
  if (name == ManagerName::LoginManager) return facade.AddManager<LoginManager>(name);
  if (name == ManagerName::SceneScheduler) return facade.AddManager<SceneSchedulerNative>(name);
  if (name == ManagerName::BundleManager) return facade.AddManager<BundleLoadManager>(name);
  if (name == ManagerName::AudioMgr) return facade.AddManager<AudioManager>(name);
  if (name == ManagerName::PushMgr) return facade.AddManager<SDKPushXG>(name);
  if (name == ManagerName::VoskShareManager) return facade.AddManager<VoskShareManager>(name);
  return false;
}

// Message and Role hand out their shared instance, so repeated calls give the same object; Camera
// and Timeline are made new on each call. An unknown name gives null.
std::shared_ptr<GameModule> GameSubsystemMakers::CreateModule(std::string_view moduleName) {
  if (moduleName == ModuleName::Message) return MessageManager::Instance();
  if (moduleName == ModuleName::Role) return RoleController::Instance();
  if (moduleName == ModuleName::Camera) return std::make_shared<CameraModule>();
  if (moduleName == ModuleName::Timeline) return std::make_shared<TimelineModule>();
  return nullptr;
}

void GameScriptExtensions::BindScriptClasses(lua_State* L) {
  BindServices(L);
  BindAudio(L);
  BindWordFilter(L);
  BindUI(L);
  BindClient(L);
  BindSceneScheduler(L);
  BindNetClasses(L);
  BindScene(L);
  BindBattle(L);
  BindMaps(L);
}

// The flag is a number and just the value 1 turns the view on; 0 or 2 both read as off.
bool GameScriptExtensions::GMViewFlag() { return DebugConfig::Instance().GMViewFlag() == 1; }
bool GameScriptExtensions::IsOpenInternalPay() { return DebugConfig::Instance().IsOpenInternalPay(); }
bool GameScriptExtensions::IsGiftCenterActivityOpen() { return DebugConfig::Instance().IsGiftCenterActivityOpen(); }
std::string GameScriptExtensions::InterfaceText(int id) {
  return LanguageService::Instance().GetFromFile(TextType::INTERFACE, id);
}

// Called for its side effect: asking for the instance is what brings the overlay up, and the
// result is not needed.
void GameLifecycleSteps::CreateWaitingOverlay() { UI_Waiting_Panel_Manager::GetInstance(); }
void GameLifecycleSteps::SetWaitingOverlaySilent() {
  UI_Waiting_Panel_Manager::GetInstance()->SetForceSilentMode(true);
}
void GameLifecycleSteps::ReleaseScreenTransitions() { UI_SwitchScreen_Update::ReleaseAll(); }

void GameLifecycleSteps::CloseFade() {
  // IsExist is asked first, so GetInst is not called merely to close a fade that does not exist.
  if (UI_FadeInOut_Manager::IsExist()) UI_FadeInOut_Manager::GetInst()->CloseUI();
}

void GameLifecycleSteps::InitializeWordFilter() { WordFilter::Instance().Initialize(); }
void GameLifecycleSteps::ReleaseWordFilter() { WordFilter::Instance().Release(); }

void GameLifecycleSteps::ResetCameraModule(GameModule& cameraModule) {
  // A module of another type fails the cast and is left alone.
  if (auto* camera = dynamic_cast<CameraModule*>(&cameraModule)) camera->ResetModule();
}

void GameLifecycleSteps::ClearTextTables() { LanguageService::Clear(); }
void GameLifecycleSteps::ResetLauncherTexts() { StringConst::Reset(); }
void GameLifecycleSteps::KeepResolution() { DeviceTool::KeepResolution(); }

bool SDKAccountSignals::IsLogoutSucc() { return SDKManager::isLogoutSucc; }
bool SDKAccountSignals::IsSwitchAcc() { return SDKManager::isSwitchAcc; }
void SDKAccountSignals::ClearSwitchAcc() { SDKManager::isSwitchAcc = false; }
void SDKAccountSignals::InitializeSDK() {
  if (SDKManager* sdk = SDKManager::Instance()) sdk->Initialize();
}

// Without a login manager the player counts as not in the game.
bool SDKAccountSignals::IsInGame() {
  LoginManager* login = LoginManager::Instance();
  return login && login->IsInGame();
}

void SDKAccountSignals::Logout() {
  if (LoginManager* login = LoginManager::Instance()) login->Logout();
}

void GameLifecycleSteps::JumpToCheckUpdate() {
  if (LoginManager* login = LoginManager::Instance()) login->JumpToCheckUpdate();
}

// Hands the launch's own routine straight back, so the caller runs it and onFinish travels with
// it.
engine::Routine GameLifecycleSteps::CheckAppState(std::function<void()> onFinish) {
  return LaunchManager::CheckAppState(std::move(onFinish));
}

void NetLaunchSteps::StartChannelSdk() {
  if (SDKManager* sdk = SDKManager::Instance()) sdk->Init();
}
void NetLaunchSteps::CloseConnection() {
  if (Net* net = Net::Instance()) net->Close();
}
// Lets the launch find out whether the manager exists; ShowLoginPanel itself gives no sign when it
// does not.
bool NetLaunchSteps::LoginManagerReady() { return LoginManager::Instance() != nullptr; }
void NetLaunchSteps::ShowLoginPanel() {
  if (LoginManager* login = LoginManager::Instance()) login->ShowLoginPanel();
}

bool GameBattleStage::IsBattlePaused() { return OrvoBattleEngine::IsPause; }

void GameBattleStage::InitializeTimeLineSync(engine::GameObject* instance) {
  // A null instance and an instance without the timeline component are both passed over, so the
  // caller can hand in whatever it has created.
  if (auto* timeline = instance ? instance->GetComponent<OrvoCmtTimeLineCtrl>() : nullptr) timeline->PreloadSync();
}
engine::GameObject* GameBattleStage::GetActorRoot() { return OrvoBattleEngine::GetActorRoot(); }
engine::GameObject* GameBattleStage::GetSkillRoot() { return OrvoBattleEngine::GetSkillRoot(); }

// The instance must not be null here, as it is used without a check. An actor component left from
// an earlier use is taken again instead of adding a second one; its release function and ids are
// then overwritten with the new ones.
GameBase::PoolCtrl* GameBattleStage::AttachActor(engine::GameObject* instance, int formationId, int forceId,
                                                 std::function<bool(engine::GameObject*)> release) {
  auto* actor = instance->GetComponent<OrvoActorCtrl>();
  if (!actor) actor = instance->AddComponent<OrvoActorCtrl>();
  // The release function is in place before Initialize runs, so an actor released from there on
  // already has it.
  actor->SetReleaseFunc(std::move(release));
  actor->Initialize(formationId, forceId);
  return actor;
}

void GameUIRoot::EnsureUIRoot() { UIManager::GetInst(); }

engine::Camera* GameUIRoot::UICamera() {
  UIManager* ui = UIManager::GetInst();
  return ui ? ui->UICamera() : nullptr;
}

// No loader means nothing is loading, so a caller that waits for false does not hang on a missing
// module.
bool GameLifecycleSteps::IsLoadingBundles() {
  AssetBundleModule* loader = AssetBundleModule::GetInst();
  return loader && loader->IsLoadingAB();
}

void GameLifecycleSteps::ResetBundleLoader() {
  if (AssetBundleModule* loader = AssetBundleModule::GetInst()) loader->AssetBundleModuleReset();
}

// With a manager, done is handed on to its initialisation. Without one done is dropped and not
// called, and the error line is the sole sign of it.
void BundleBaseLoad::StartBaseLoad(std::function<void()> done) {
  if (BundleLoadManager* manager = BundleLoadManager::GetInst()) manager->ABLoadMgrInit(std::move(done));
  else engine::LogError("[ResourceManager.LoadResource] no bundle-load manager: the base resources cannot load");
}

void BundleBaseLoad::LoadUIConfig() {
  if (UIManager* ui = UIManager::GetInst()) ui->LoadUIConfig();
}

void AudioControlSounds::PlaySoundEffect(int soundId) {
  if (auto* audio = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr))
    audio->Play(SoundType::SE, soundId);
}

// True means that the control carries a sound of its own, not that it was heard: with no audio
// manager the call still gives true. A null control or one without a SoundID gives false.
bool AudioControlSounds::PlayControlSound(engine::GameObject* control) {
  auto* sound = control ? control->GetComponent<SoundID>() : nullptr;
  if (!sound) return false;
  PlaySoundEffect(sound->soundID);
  return true;
}

// A control whose soundID is 12 gives 12 whatever the fallback; without the component, a fallback
// of 5 gives 5.
int AudioControlSounds::ControlSoundId(engine::GameObject* control, int fallback) {
  auto* sound = control ? control->GetComponent<SoundID>() : nullptr;
  return sound ? sound->soundID : fallback;
}

bool GameLifecycleSteps::IsIOSSPMode() { return ResourceUpdateModule::IsIOSSPMode; }

GameBase::PoolCtrl* BattleActorEffects::CreateEffect(const std::string& name, engine::GameObject* posNode, bool follow,
                                                     float releaseTime, bool allowPause,
                                                     engine::GameObjectTemplate* prefab) {
  return OrvoBattleEngine::CreateEffect(name, posNode, follow, releaseTime, allowPause, prefab);
}

GameBase::PoolCtrl* BattleActorEffects::PlayEffectOnPosition(const std::string& name, float x, float y, float z,
                                                             float releaseTime) {
  return OrvoBattleEngine::PlayEffectOnPosition(name, x, y, z, releaseTime);
}

GameBase::PoolCtrl* BattleActorEffects::PlayDungeonTimeLine(const std::string& name, engine::GameObject* caster,
                                                            engine::GameObject* target) {
  return OrvoBattleEngine::PlayTimeLine(name, caster, target, PlayTimeLineMode::DUNGEON_MODE, false,
                                        CameraAnimMode::PLAY);
}

// Null or an effect that is not a timeline fails the cast and is ignored.
void BattleActorEffects::StopTimeLine(GameBase::PoolCtrl* timeline, bool force) {
  if (auto* t = dynamic_cast<OrvoCmtTimeLineCtrl*>(timeline)) t->Stop(force);
}

// The owner is compared as well, so a timeline now playing for another actor reads as not playing
// for this caster.
bool BattleActorEffects::IsTimeLinePlaying(GameBase::PoolCtrl* timeline, engine::GameObject* caster) {
  auto* t = dynamic_cast<OrvoCmtTimeLineCtrl*>(timeline);
  return t && t->IsPlaying() && t->OwnerActor.Get() == caster;
}

// The url and file are taken by value because they must live in the coroutine across its
// suspension. The bytes and error are references, so the caller's variables have to outlive the
// routine; both are written once the download has ended, whether it worked or not.
engine::Routine GameDownloadServices::Fetch(std::string url, std::string file, std::vector<uint8_t>& bytes,
                                            std::string& error) {
  // The downloader takes a list of mirrors; with a single entry there is no second server to turn
  // to.
  const std::vector<std::string> mirrors{url};
  HttpDownloader downloader(mirrors);
  co_await downloader.Download(file);
  error = downloader.error();
  bytes = downloader.bytes();
}

void GameDownloadServices::ShowWaiting() {
  UI_Waiting_Panel_Manager::GetInstance()->ShowUI(static_cast<int>(FloatType::NORMALWAITTING));
}

// Uses the same float type as ShowWaiting, so that the pair refers to the same kind of waiting
// panel.
void GameDownloadServices::HideWaiting() {
  UI_Waiting_Panel_Manager::GetInstance()->HideUI(static_cast<int>(FloatType::NORMALWAITTING));
}

// The box text is the key, so two hints with equal text end up in the same list.
void GameDownloadServices::ShowRetryBox(int hint, std::function<void()> retry, std::function<void()> cancel) {
  // Downloads failing with the same text share one box (the box refuses a second copy): its answer goes to
  // every one of them.
  const std::string text = LanguageService::Instance().GetFromFile(TextType::HINT, hint);
  auto& waiting = waiting_[text];
  waiting.emplace_back(std::move(retry), std::move(cancel));
  // With three failures of one text the first makes the size 1 and goes on to open the box; the
  // second and third make it 2 and 3 and return here, to be answered by the first one's box.
  if (waiting.size() > 1) return;
  // The text is captured by value because the answer comes after this call has returned. The
  // captured this means the services must still exist when a button is pressed.
  auto answerAll = [this, text](bool again) {
    // The list is moved out and its entry erased before a callback runs. A retry that fails again
    // at once can then start a fresh list and open a new box, without touching the list being
    // walked.
    auto answered = std::move(waiting_[text]);
    waiting_.erase(text);
    for (auto& [onRetry, onCancel] : answered) {
      const auto& then = again ? onRetry : onCancel;
      // Either callback may be empty; that download then gets no answer, and the others still do.
      if (then) then();
    }
  };
  auto press = [answerAll](bool again) {
    return [answerAll, again] {
      // The box closes before the answers go out, since a retry that fails at once would otherwise
      // meet its own box still open and be refused.
      UI_MessageBox_Manager::GetInst()->CloseUI();
      answerAll(again);
    };
  };
  if (!UI_MessageBox_Manager::GetInst()->ShowMessageBox_OKCancel("", text, press(true), press(false), nullptr, nullptr,
                                                                 true, "", "", true, true, true)) {
    // Another box shows the same text: nothing would answer this download, so it gives up now.
    engine::LogWarning("[DownloadManager] the failure box is already shown; the download ends");
    // Also erases the entry; left behind, it would make later failures with this text wait for a
    // box that was not opened.
    answerAll(false);
  }
}

// The members are already built when this body runs, so the installed pointers refer to finished
// objects.
GameWiring::GameWiring() {
  FrameNeighbours{&makers_, &scripts_, &lifecycle_, &account_, &baseLoad_, &battle_, &sounds_, &uiRoot_, &downloads_}
      .Install();
  ActorEffects::Install(&actorEffects_);
  LaunchSteps::Install(&launch_);
}

// This body runs before the members are destroyed, so the pointers are withdrawn while their
// objects still exist. The order is the reverse of the constructor's.
GameWiring::~GameWiring() {
  LaunchSteps::Install(nullptr);
  ActorEffects::Install(nullptr);
  FrameNeighbours{}.Install();
}
