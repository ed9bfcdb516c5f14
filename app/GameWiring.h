#pragma once

#include "frame/NeighbourServices.h"

// The frame's neighbours as the real subsystems provide them: managers and modules by name, and the
// calls of the game manager's start, reset, resume and SDK checks.
class GameWiring : public NeighbourServices {
 public:
  bool AddManager(std::string_view registryName) override;
  std::shared_ptr<GameModule> CreateModule(std::string_view moduleName) override;

  void BindScriptClasses(lua_State* L) override;
  bool GMViewFlag() override;
  bool IsOpenInternalPay() override;
  bool IsGiftCenterActivityOpen() override;
  std::string InterfaceText(int id) override;

  void InitializeWordFilter() override;
  void ResetCameraModule(GameModule& cameraModule) override;
  void ReleaseWordFilter() override;
  void ClearTextTables() override;
  void ResetLauncherTexts() override;
  void KeepResolution() override;

  bool IsLogoutSucc() override;
  bool IsSwitchAcc() override;
  void ClearSwitchAcc() override;
  void InitializeSDK() override;
  bool IsInGame() override;
  void Logout() override;
  void JumpToCheckUpdate() override;
  bool IsBattlePaused() override;
  bool IsIOSSPMode() override;
  bool IsLoadingBundles() override;
  void ResetBundleLoader() override;
  void StartBaseLoad(std::function<void()> done) override;
  void EnsureUIRoot() override;
  void LoadUIConfig() override;
  bool PlayControlSound(engine::GameObject* control) override;
  void PlaySoundEffect(int soundId) override;
  int ControlSoundId(engine::GameObject* control, int fallback) override;
  engine::Camera* UICamera() override;
  engine::GameObject* GetActorRoot() override;
  engine::GameObject* GetSkillRoot() override;
  GameBase::PoolCtrl* AttachActor(engine::GameObject* instance, int formationId, int forceId,
                                  std::function<bool(engine::GameObject*)> release) override;
};
