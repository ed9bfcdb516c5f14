#pragma once

#include "engine/core/Routine.h"
#include "frame/Provided.h"

#include <functional>

class GameModule;

// The steps of the game manager's script start, reset and return from the background that belong to the
// folders above the frame.
class GameLifecycle : public Provided<GameLifecycle> {
 public:
  virtual ~GameLifecycle() = default;

  // Script start (OnInitialize).
  virtual void CreateWaitingOverlay() {}        // UI_Waiting_Panel_Manager.GetInstance()
  virtual bool IsIOSSPMode() { return false; }  // ResourceUpdateModule.IsIOSSPMode
  virtual void SetWaitingOverlaySilent() {}     // UI_Waiting_Panel_Manager.SetForceSilentMode(true)
  virtual void InitializeWordFilter() {}        // WordFilter.Instance.Initialize()

  // Teardown (Reset).
  virtual void ResetCameraModule(GameModule& /*cameraModule*/) {}  // CameraModule.ResetModule()
  virtual void ReleaseScreenTransitions() {}                       // UI_SwitchScreen_Update.ReleaseAll()
  virtual bool IsLoadingBundles() { return false; }                // AssetBundleModule.IsLoadingAB()
  virtual void ClearTextTables() {}                                // LanguageService.Instance.Clear()
  virtual void CloseFade() {}                                      // UI_FadeInOut_Manager, when the fade exists
  virtual void ResetBundleLoader() {}                              // AssetBundleModule.AssetBundleModuleReset()
  virtual void ReleaseWordFilter() {}                              // WordFilter.Instance.Release()
  virtual void ResetLauncherTexts() {}                             // StringConst.Reset()

  // Coming back from the background.
  virtual void KeepResolution() {}     // DeviceTool.KeepResolution()
  virtual void JumpToCheckUpdate() {}  // LoginManager.Instance.JumpToCheckUpdate()

  // LaunchManager.CheckAppState(onFinish); the do-nothing one finishes at once.
  virtual engine::Routine CheckAppState(std::function<void()> onFinish);
};
