/*
 * Declares the adapters through which the frame, the actors and the launch reach the game's
 * subsystems without naming them. Each adapter implements an abstract interface and, except for
 * the download services, keeps no fields, so the state lives in the subsystems behind it.
 * GameWiring holds one of each and installs them in three groups: the frame's neighbours, the
 * actors' effects and the launch steps.
 */
#pragma once

#include "delivery/launch/LaunchSteps.h"
#include "frame/FrameNeighbours.h"
#include "scene/ActorEffects.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// The frame's interfaces as the real subsystems provide them.

class GameSubsystemMakers : public SubsystemMakers {
 public:
  // The result tells whether a manager was added, so a caller can notice a name that has no type
  // here.
  bool AddManager(std::string_view registryName) override;
  // Shared ownership covers both cases: modules that are singletons and modules made for this one
  // caller.
  std::shared_ptr<GameModule> CreateModule(std::string_view moduleName) override;
};

// Gives the scripts their native classes, and reads debug switches and interface texts on each
// call instead of keeping copies.
class GameScriptExtensions : public ScriptExtensions {
 public:
  void BindScriptClasses(lua_State* L) override;
  bool GMViewFlag() override;
  bool IsOpenInternalPay() override;
  bool IsGiftCenterActivityOpen() override;
  std::string InterfaceText(int id) override;
};

class GameLifecycleSteps : public GameLifecycle {
 public:
  void CreateWaitingOverlay() override;
  bool IsIOSSPMode() override;
  void SetWaitingOverlaySilent() override;
  void CloseFade() override;
  void ReleaseScreenTransitions() override;
  void InitializeWordFilter() override;
  // Takes the general module type, so the frame need not know the camera class; other modules are
  // ignored.
  void ResetCameraModule(GameModule& cameraModule) override;
  bool IsLoadingBundles() override;
  void ClearTextTables() override;
  void ResetBundleLoader() override;
  void ReleaseWordFilter() override;
  void ResetLauncherTexts() override;
  void KeepResolution() override;
  void JumpToCheckUpdate() override;
  engine::Routine CheckAppState(std::function<void()> onFinish) override;
};

// The launch's steps into net/: the channel SDK, the connection and the login manager.
class NetLaunchSteps : public LaunchSteps {
 public:
  void StartChannelSdk() override;
  void CloseConnection() override;
  bool LoginManagerReady() override;
  void ShowLoginPanel() override;
};

// The logout and account-switch flags belong to the SDK manager. Of the two, the switch flag can
// be cleared from here, and it stays set until someone does so.
class SDKAccountSignals : public AccountSignals {
 public:
  bool IsLogoutSucc() override;
  bool IsSwitchAcc() override;
  void ClearSwitchAcc() override;
  void InitializeSDK() override;
  bool IsInGame() override;
  void Logout() override;
};

class BundleBaseLoad : public BaseLoad {
 public:
  // The callback is passed on to the bundle manager, so it may come long after this call has
  // returned.
  void StartBaseLoad(std::function<void()> done) override;
  void LoadUIConfig() override;
};

class GameBattleStage : public BattleStage {
 public:
  engine::GameObject* GetActorRoot() override;
  engine::GameObject* GetSkillRoot() override;
  // The release function decides how the instance is given back; it is moved into the actor and
  // kept there.
  GameBase::PoolCtrl* AttachActor(engine::GameObject* instance, int formationId, int forceId,
                                  std::function<bool(engine::GameObject*)> release) override;
  void InitializeTimeLineSync(engine::GameObject* instance) override;
  bool IsBattlePaused() override;
};

// The actors' effects, from the battle stage.
class BattleActorEffects : public ActorEffects {
 public:
  GameBase::PoolCtrl* PlayEffectOnPosition(const std::string& name, float x, float y, float z,
                                           float releaseTime) override;
  GameBase::PoolCtrl* PlayDungeonTimeLine(const std::string& name, engine::GameObject* caster,
                                          engine::GameObject* target) override;
  void StopTimeLine(GameBase::PoolCtrl* timeline, bool force) override;
  // Needs both the timeline and its caster, because playing alone does not say for whom.
  bool IsTimeLinePlaying(GameBase::PoolCtrl* timeline, engine::GameObject* caster) override;
  GameBase::PoolCtrl* CreateEffect(const std::string& name, engine::GameObject* posNode, bool follow, float releaseTime,
                                   bool allowPause, engine::GameObjectTemplate* prefab) override;
};

class AudioControlSounds : public ControlSounds {
 public:
  bool PlayControlSound(engine::GameObject* control) override;
  void PlaySoundEffect(int soundId) override;
  // Looks the sound up without playing it, for a caller that wants to choose the moment itself.
  int ControlSoundId(engine::GameObject* control, int fallback) override;
};

class GameUIRoot : public UIRootAccess {
 public:
  void EnsureUIRoot() override;
  engine::Camera* UICamera() override;
};

class GameDownloadServices : public DownloadServices {
 public:
  engine::Routine Fetch(std::string url, std::string file, std::vector<uint8_t>& bytes, std::string& error) override;
  void ShowWaiting() override;
  void HideWaiting() override;
  void ShowRetryBox(int hint, std::function<void()> retry, std::function<void()> cancel) override;

 private:
  // Downloads waiting for an answer, by box text; in each pair the retry comes first and the
  // cancel second. An entry exists from the first failure until its box is answered or refused.
  std::map<std::string, std::vector<std::pair<std::function<void()>, std::function<void()>>>> waiting_;
};

// All of the above, installed while it lives (one at a time).
class GameWiring {
 public:
  GameWiring();
  // Clears the installed pointers whoever set them, so a second wiring that ends early would also
  // disconnect the first.
  ~GameWiring();
  // A copy would hold adapters that nobody installed, and its end would still clear the installed
  // ones.
  GameWiring(const GameWiring&) = delete;
  GameWiring& operator=(const GameWiring&) = delete;

 private:
  GameSubsystemMakers makers_;
  GameScriptExtensions scripts_;
  GameLifecycleSteps lifecycle_;
  SDKAccountSignals account_;
  BundleBaseLoad baseLoad_;
  GameBattleStage battle_;
  AudioControlSounds sounds_;
  GameUIRoot uiRoot_;
  BattleActorEffects actorEffects_;
  GameDownloadServices downloads_;
  NetLaunchSteps launch_;
};
