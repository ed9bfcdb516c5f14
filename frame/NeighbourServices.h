#pragma once

#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class GameModule;
struct lua_State;
namespace engine {
class Camera;
class GameObject;
}
namespace GameBase {
class PoolCtrl;
}

// What the frame's start-up and game manager call on the subsystems built above the frame (services, ui,
// delivery, net, scene, battle). The frame cannot include those folders, so app/ installs an
// implementation over the real classes; every call here does nothing until one is installed.
class NeighbourServices {
 public:
  virtual ~NeighbourServices() = default;

  // The installed services, or the do-nothing ones.
  static NeighbourServices& Get();
  // Installs `services` (null puts the do-nothing ones back).
  static void Install(std::unique_ptr<NeighbourServices> services);

  // Start-up: adds the manager of a later subsystem registered under `registryName` (AddManager<T>);
  // false when this name has no manager here.
  virtual bool AddManager(std::string_view /*registryName*/) { return false; }
  // The game module of a later subsystem registered under `moduleName`; null when there is none.
  virtual std::shared_ptr<GameModule> CreateModule(std::string_view /*moduleName*/) { return nullptr; }

  // Script start (OnInitialize).
  virtual void CreateWaitingOverlay() {}      // UI_Waiting_Panel_Manager.GetInstance()
  virtual bool IsIOSSPMode() { return false; }  // ResourceUpdateModule.IsIOSSPMode
  virtual void SetWaitingOverlaySilent() {}   // UI_Waiting_Panel_Manager.SetForceSilentMode(true)
  virtual void InitializeWordFilter() {}      // WordFilter.Instance.Initialize()

  // Script host (LuaManager.InitStart): the script bindings of the later subsystems, and the debug switches
  // the client-constants chunk reads.
  virtual void BindScriptClasses(lua_State* /*L*/) {}
  virtual bool GMViewFlag() { return false; }                // DebugConfig.GMViewFlag
  virtual bool IsOpenInternalPay() { return false; }         // DebugConfig.IsOpenInternalPay
  virtual bool IsGiftCenterActivityOpen() { return false; }  // DebugConfig.IsGiftCenterActivityOpen

  // Frame utilities (Util).
  virtual std::string InterfaceText(int /*id*/) { return {}; }  // LanguageService.Instance.GetFromFile(INTERFACE, id)

  // Teardown (Reset).
  virtual void ResetCameraModule(GameModule& /*cameraModule*/) {}  // CameraModule.ResetModule()
  virtual void ReleaseScreenTransitions() {}  // UI_SwitchScreen_Update.ReleaseAll()
  virtual bool IsLoadingBundles() { return false; }  // AssetBundleModule.IsLoadingAB()
  virtual void ClearTextTables() {}           // LanguageService.Instance.Clear()
  virtual void CloseFade() {}                 // UI_FadeInOut_Manager, when the fade exists
  virtual void ResetBundleLoader() {}         // AssetBundleModule.AssetBundleModuleReset()
  virtual void ReleaseWordFilter() {}         // WordFilter.Instance.Release()
  virtual void ResetLauncherTexts() {}        // StringConst.Reset()

  // Coming back from the background.
  virtual void KeepResolution() {}            // DeviceTool.KeepResolution()
  virtual void JumpToCheckUpdate() {}         // LoginManager.Instance.JumpToCheckUpdate()

  // Channel-SDK checks of every frame.
  virtual bool IsLogoutSucc() { return false; }  // SDKManager.isLogoutSucc
  virtual bool IsSwitchAcc() { return false; }   // SDKManager.isSwitchAcc
  virtual void ClearSwitchAcc() {}
  virtual void InitializeSDK() {}             // SDKManager.Initialize()
  virtual bool IsInGame() { return false; }   // LoginManager.IsInGame()
  virtual void Logout() {}                    // LoginManager.Logout()

  // The base load of the resource layer: BundleLoadManager.ABLoadMgrInit(done), then
  // UIManager.LoadUIConfig. `done` runs once when the bundles are ready; the do-nothing one runs it at once.
  virtual void StartBaseLoad(std::function<void()> done) {
    if (done) done();
  }
  // UIManager.LoadUIConfig on the UI root: the UI asset tables, read once the bundles are ready.
  virtual void LoadUIConfig() {}
  // The battle stage's "ActorRoot" and "SkillRoot" (OrvoBattleEngine.GetActorRoot / GetSkillRoot).
  virtual engine::GameObject* GetActorRoot() { return nullptr; }
  virtual engine::GameObject* GetSkillRoot() { return nullptr; }
  // AssetBundleModule.InitializeTimeLineSync: preloads the timeline commands of a new pooled instance.
  virtual void InitializeTimeLineSync(engine::GameObject* /*instance*/) {}
  // The battle actor of a pooled instance (its OrvoActorCtrl, added when missing), given back through
  // `release` and initialised with the formation and force ids; null when there are no actors here.
  virtual GameBase::PoolCtrl* AttachActor(engine::GameObject* /*instance*/, int /*formationId*/, int /*forceId*/,
                                          std::function<bool(engine::GameObject*)> /*release*/) {
    return nullptr;
  }

  // The click sound of a control: its SoundID played as an effect through "AudioMgr"; false when the
  // control has no SoundID (or there is no sound manager), and nothing was played.
  virtual bool PlayControlSound(engine::GameObject* /*control*/) { return false; }
  // A sound effect by id through "AudioMgr", when the sound manager exists.
  virtual void PlaySoundEffect(int /*soundId*/) {}
  // The sound id of a control's SoundID, or `fallback` without one.
  virtual int ControlSoundId(engine::GameObject* /*control*/, int fallback) { return fallback; }

  // UIManager.GetInst(): makes sure the UI root (and its "GUIRoot" panel root) exists.
  virtual void EnsureUIRoot() {}
  // UIManager.UICamera: the UI root's camera, or null.
  virtual engine::Camera* UICamera() { return nullptr; }

  // OrvoBattleEngine.IsPause: the battle stage is paused (pooled objects may freeze their timed release).
  virtual bool IsBattlePaused() { return false; }

  // LaunchManager.CheckAppState(onFinish); the do-nothing one finishes at once.
  virtual engine::Routine CheckAppState(std::function<void()> onFinish);
};
