#pragma once

#include "frame/AppFacade.h"
#include "frame/GameManager.h"
#include "frame/Main.h"
#include "frame/ManagerName.h"
#include "frame/FrameNeighbours.h"
#include "engine/storage/Files.h"
#include "frame/BundleLoader.h"
#include "frame/StartUpCommand.h"
#include "tests/support/EngineFixture.h"

#include <string>
#include <vector>

namespace testing_support {

// Records the frame's calls into later subsystems, in order, and answers with settable values. It serves
// every interface the frame asks of later folders; tests override the calls they need.
class RecordingNeighbours : public SubsystemMakers,
                            public ScriptExtensions,
                            public GameLifecycle,
                            public AccountSignals,
                            public BaseLoad,
                            public BattleStage,
                            public ControlSounds,
                            public UIRootAccess {
 public:
  std::vector<std::string> calls;
  int loadingFrames = 0;  // IsLoadingBundles answers true this many times
  bool logoutSucc = false, switchAcc = false, inGame = false, iosSp = false;
  bool failWordFilter = false;

  std::shared_ptr<GameModule> CreateModule(std::string_view name) override {
    calls.push_back("CreateModule " + std::string(name));
    return std::make_shared<GameModule>();
  }
  void CreateWaitingOverlay() override { calls.push_back("CreateWaitingOverlay"); }
  bool IsIOSSPMode() override { return iosSp; }
  void SetWaitingOverlaySilent() override { calls.push_back("SetWaitingOverlaySilent"); }
  void InitializeWordFilter() override {
    calls.push_back("InitializeWordFilter");
    if (failWordFilter) throw std::runtime_error("word filter failed");
  }
  void ResetCameraModule(GameModule&) override { calls.push_back("ResetCameraModule"); }
  void ReleaseScreenTransitions() override { calls.push_back("ReleaseScreenTransitions"); }
  bool IsLoadingBundles() override {
    calls.push_back("IsLoadingBundles");
    return loadingFrames-- > 0;
  }
  void ClearTextTables() override { calls.push_back("ClearTextTables"); }
  void CloseFade() override { calls.push_back("CloseFade"); }
  void ResetBundleLoader() override { calls.push_back("ResetBundleLoader"); }
  void ReleaseWordFilter() override { calls.push_back("ReleaseWordFilter"); }
  void ResetLauncherTexts() override { calls.push_back("ResetLauncherTexts"); }
  void KeepResolution() override { calls.push_back("KeepResolution"); }
  void JumpToCheckUpdate() override { calls.push_back("JumpToCheckUpdate"); }
  bool IsLogoutSucc() override { return logoutSucc; }
  bool IsSwitchAcc() override { return switchAcc; }
  void ClearSwitchAcc() override {
    switchAcc = false;
    calls.push_back("ClearSwitchAcc");
  }
  void InitializeSDK() override {
    logoutSucc = false;
    calls.push_back("InitializeSDK");
  }
  bool IsInGame() override { return inGame; }
  void Logout() override { calls.push_back("Logout"); }

  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// Serves the scripts of one folder as the bundle loader would ("Base/Game_C" is folder/Base/Game_C.lua).
class FolderScripts : public BundleLoader {
 public:
  explicit FolderScripts(std::string folder) : folder_(std::move(folder)) {}
  std::optional<std::vector<uint8_t>> LoadLua(const std::string& name) override {
    bool hasExt = name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0;
    return engine::Files::ReadBytes(folder_ + "/" + name + (hasExt ? "" : ".lua"));
  }

 private:
  std::string folder_;
};

// The frame started as the launch chain starts it: a "GameManager" object with Main, one frame run.
class FrameFixture : public EngineFixture {
 protected:
  FrameFixture() {
    UseNeighbours(std::make_unique<RecordingNeighbours>());
    // Each test starts from a fresh facade state, also when several run in one process.
    AppFacade::Instance().RegisterCommand("StartUp", CommandTypeOf<StartUpCommand>());
    GameManager::initialize = false;
    GameManager::isAppPaused = false;
    GameManager::ExecuteFrameTime = 1.0 / 60.0;
    // The entry scripts the script host starts with (tests run in the project folder).
    BundleLoader::Install(std::make_unique<FolderScripts>("tests/fixtures/lua"));
  }
  ~FrameFixture() override {
    engine_.reset();
    InstallNeighbours(nullptr);
    BundleLoader::Install(nullptr);
  }

  void StartFrame() {
    E().CreateObject(ManagerName::Game)->AddComponent<Main>();
    Step(0);
    gm_ = AppFacade::Instance().GetManager<GameManager>(ManagerName::Game);
    ASSERT_NE(gm_, nullptr);
  }

  // Installs `neighbours` for every frame interface in place of the current ones, for the rest of the test.
  void UseNeighbours(std::unique_ptr<RecordingNeighbours> neighbours) {
    InstallNeighbours(neighbours.get());
    ownedNeighbours_ = std::move(neighbours);
    neighbours_ = ownedNeighbours_.get();
  }

  RecordingNeighbours* neighbours_ = nullptr;
  GameManager* gm_ = nullptr;

 private:
  static void InstallNeighbours(RecordingNeighbours* n) { FrameNeighbours{n, n, n, n, n, n, n, n}.Install(); }

  std::unique_ptr<RecordingNeighbours> ownedNeighbours_;
};

}  // namespace testing_support
