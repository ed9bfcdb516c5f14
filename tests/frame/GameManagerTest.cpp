#include "engine/input/AppBackground.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "frame/GameManager.h"
#include "engine/assets/Asset.h"
#include "frame/BundleLoader.h"
#include "frame/ModuleName.h"
#include "frame/NormalScriptTimer.h"
#include "frame/PoolModule.h"
#include "frame/ScalableScriptTimer.h"
#include "tests/support/FrameFixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <map>
#include <stdexcept>

namespace {

using testing_support::FrameFixture;

// Records the steps it is given, as "u<n>" / "s<n>" / "update".
class StepRecorder : public GameModule {
 public:
  std::vector<std::string> trace;
  int unscaled = 0, scaled = 0;
  uint64_t throwAtUnscaled = 0;
  void OnUnscaledFixedUpdate(uint64_t frame) override {
    if (frame == throwAtUnscaled) throw std::runtime_error("step failed");
    ++unscaled;
    trace.push_back("u" + std::to_string(frame));
  }
  void OnScaledFixedUpdate(uint64_t frame) override {
    ++scaled;
    trace.push_back("s" + std::to_string(frame));
  }
  void OnUpdate() override { trace.push_back("update"); }
};

class GameManagerTest : public FrameFixture {
 protected:
  void SetUp() override {
    StartFrame();
    recorder_ = std::make_shared<StepRecorder>();
    gm_->RegisterGameModule("Recorder", recorder_);
  }
  std::shared_ptr<StepRecorder> recorder_;
};

TEST_F(GameManagerTest, ModulesAreRegisteredInOrder) {
  std::vector<std::string> names;
  for (auto& [name, module] : gm_->GameModuleList()) names.push_back(name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"PoolModule", "MessageManager", "RoleController", "CameraModule",
                                      "TimelineModule", "ScalableScriptTimer", "NormalScriptTimer", "Recorder"}));
  EXPECT_THROW(gm_->GetGameModule("Nope"), std::invalid_argument);
  // Registering under a taken name replaces the module in place.
  auto other = std::make_shared<GameModule>();
  gm_->RegisterGameModule("CameraModule", other);
  EXPECT_EQ(&gm_->GetGameModule("CameraModule"), other.get());
  EXPECT_EQ(gm_->GameModuleList()[3].first, "CameraModule");
}

// A module asked for as the wrong type is refused, not used as that type.
TEST_F(GameManagerTest, TypedLookUpChecksTheModuleType) {
  EXPECT_NE(gm_->FindGameModule<NormalScriptTimer>(ModuleName::NormalTimer), nullptr);
  EXPECT_EQ(gm_->FindGameModule<ScalableScriptTimer>(ModuleName::NormalTimer), nullptr);
  EXPECT_EQ(gm_->FindGameModule<NormalScriptTimer>("Nope"), nullptr);
  EXPECT_NO_THROW(gm_->GetGameModule<GameBase::PoolModule>(ModuleName::Pool));
  EXPECT_THROW(gm_->GetGameModule<NormalScriptTimer>(ModuleName::Pool), std::invalid_argument);
  EXPECT_THROW(gm_->GetGameModule<NormalScriptTimer>("Nope"), std::invalid_argument);
}

// A frame of 0.05 s runs three unscaled steps, then three scaled ones, then one update pass.
TEST_F(GameManagerTest, FrameOfThreeStepsRunsThreeOfEachKindInOrder) {
  Step(0.05);
  EXPECT_EQ(recorder_->trace, (std::vector<std::string>{"u1", "u2", "u3", "s1", "s2", "s3", "update"}));
}

struct StepCase {
  const char* what;
  double timeScale;
  std::vector<double> frames;
  int unscaled, scaled;
};

// Step accounting must be exact: whole owed steps run, none lost to rounding, none capped.
TEST_F(GameManagerTest, StepAccounting) {
  const StepCase cases[] = {
      {"one 1/60 frame", 1, {1.0 / 60}, 1, 1},
      {"0.05 s frame", 1, {0.05}, 3, 3},
      {"time scale 0", 0, {0.05, 0.05}, 6, 0},
      {"half speed", 0.5, {0.05, 0.05}, 6, 3},
      {"2 s hitch", 1, {2.0}, 120, 120},
      {"ten minutes at 60 fps", 1, std::vector<double>(36000, 1.0 / 60), 36000, 36000},
      {"ten minutes of 0.05 s frames", 1, std::vector<double>(12000, 0.05), 36000, 36000},
  };
  for (const StepCase& c : cases) {
    gm_->SetTimeScale(static_cast<float>(c.timeScale));
    recorder_->unscaled = recorder_->scaled = 0;
    double scaledBefore = gm_->ScaledElsp;
    for (double dt : c.frames) Step(dt);
    EXPECT_EQ(recorder_->unscaled, c.unscaled) << c.what;
    EXPECT_EQ(recorder_->scaled, c.scaled) << c.what;
    if (c.timeScale == 0) {
      EXPECT_EQ(gm_->ScaledElsp, scaledBefore) << c.what;
    }
    recorder_->trace.clear();
  }
}

// An error in a module hook ends that frame's loop; the next frame goes on from where it stopped.
TEST_F(GameManagerTest, ErrorInModuleHookEndsTheFrameLoop) {
  recorder_->throwAtUnscaled = 2;
  neighbours_->logoutSucc = true;
  Step(0.05);
  EXPECT_EQ(recorder_->trace, (std::vector<std::string>{"u1"}));
  EXPECT_EQ(neighbours_->Count("InitializeSDK"), 0);  // the SDK checks of that frame were skipped
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "step failed"), 1);
  recorder_->throwAtUnscaled = 0;
  recorder_->trace.clear();
  Step(0);
  // The failed frame never added its scaled time; its unscaled time was counted up to the failed step.
  EXPECT_EQ(recorder_->trace, (std::vector<std::string>{"u3", "update"}));
  EXPECT_EQ(neighbours_->Count("InitializeSDK"), 1);
}

struct AwayCase {
  const char* scene;
  int seconds;
  bool jumps;
};

TEST_F(GameManagerTest, ComingBackAfterTenMinutesReturnsToTheUpdateCheck) {
  const AwayCase cases[] = {
      {"Town", 599, false}, {"Town", 600, true}, {"Scenes_Launcher", 600, false}, {"Scenes_Launcher", 5000, false}};
  E().DontDestroyOnLoad(&gm_->GetGameObject());
  for (const AwayCase& c : cases) {
    E().RegisterScene(c.scene, [](engine::Engine&, engine::Scene&) {});
    E().LoadScene(c.scene);
    neighbours_->calls.clear();
    E().SetPaused(true);
    wall_.Advance(std::chrono::seconds(c.seconds));
    E().SetPaused(false);
    EXPECT_EQ(neighbours_->Count("JumpToCheckUpdate"), c.jumps ? 1 : 0) << c.scene << " " << c.seconds;
    EXPECT_EQ(neighbours_->Count("KeepResolution"), 1);
    EXPECT_TRUE(log_.Contains("==========> delta " + std::to_string(c.seconds) + ", scene.name " + c.scene));
  }
  // Each change of state is logged as the flag alone.
  std::vector<std::string> lines = log_.Texts(engine::LogLevel::Log);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "True"), 4);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "False"), 4);
}

// Guards the return rules as a replay meets them: an input script's pause and resume reach the game manager
// between frames with the script's time away: 599 s outside the launcher change nothing, 600 s return to the
// update check, the launcher scene never does; a resume without a pause before it counts from the manager's
// creation.
TEST_F(GameManagerTest, ReplayedReturnsFollowTheTenMinuteRule) {
  struct Case {
    const char* scene;
    const char* script;
    int jumps;
  };
  const Case cases[] = {
      {"Town", "0.5 resume 599\n", 0},  // first: no pause has come yet
      {"Town", "0.1 pause\n0.5 resume 599\n", 0},
      {"Town", "0.1 pause\n0.5 resume 600\n", 1},
      {"Scenes_Launcher", "0.1 pause\n0.5 resume 600\n", 0},
      {"Scenes_Launcher", "0.1 pause\n0.2 resume 5000\n", 0},
  };
  E().DontDestroyOnLoad(&gm_->GetGameObject());
  engine::Input input(E());
  engine::AppBackground background(E(), shiftedWall_);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + ": " + c.script);
    E().RegisterScene(c.scene, [](engine::Engine&, engine::Scene&) {});
    E().LoadScene(c.scene);
    Step();
    neighbours_->calls.clear();
    engine::InputScript script;
    std::string error;
    ASSERT_TRUE(script.Parse(c.script, error)) << error;
    for (int frame = 1; frame <= 60; ++frame) {
      script.Feed(input, frame / 60.0, &background);
      Step();
    }
    EXPECT_EQ(neighbours_->Count("JumpToCheckUpdate"), c.jumps);
    EXPECT_EQ(neighbours_->Count("KeepResolution"), 1);
    EXPECT_FALSE(GameManager::isAppPaused);
  }
}

// A resume with no pause before it measures from the game manager's creation.
TEST_F(GameManagerTest, ResumeWithoutPauseMeasuresFromCreation) {
  wall_.Advance(std::chrono::seconds(700));
  E().SetPaused(false);
  EXPECT_EQ(neighbours_->Count("JumpToCheckUpdate"), 1);
}

TEST_F(GameManagerTest, LogoutWhilePausedIsHandledAfterComingBack) {
  neighbours_->inGame = true;
  E().SetPaused(true);
  neighbours_->logoutSucc = true;
  Step();
  EXPECT_EQ(neighbours_->Count("Logout"), 0);
  E().SetPaused(false);
  Step();
  EXPECT_EQ(neighbours_->Count("InitializeSDK"), 1);
  EXPECT_EQ(neighbours_->Count("Logout"), 1);
  neighbours_->switchAcc = true;
  Step();
  EXPECT_EQ(neighbours_->Count("ClearSwitchAcc"), 1);
  EXPECT_EQ(neighbours_->Count("Logout"), 2);
}

// Init's callback and the start hook both reach OnInitialize: the scripts start once.
TEST_F(GameManagerTest, ScriptsStartOnce) {
  gm_->Init();
  EXPECT_EQ(E().App().targetFrameRate, 60);
  EXPECT_EQ(E().App().sleepTimeout, engine::kSleepNever);
  EXPECT_EQ(gm_->GetGameObject().GetScene(), &E().KeptScene());
  Step();
  EXPECT_TRUE(GameManager::initialize);
  gm_->OnInitialize();
  gm_->Init();
  Steps(2);
  EXPECT_EQ(neighbours_->Count("InitializeWordFilter"), 1);
}

// A failing step leaves the runtime not started, so the next call runs the whole sequence again.
TEST_F(GameManagerTest, FailedStartRunsAgainNextTime) {
  neighbours_->failWordFilter = true;
  EXPECT_THROW(gm_->OnInitialize(), std::runtime_error);
  EXPECT_FALSE(GameManager::initialize);
  neighbours_->failWordFilter = false;
  gm_->OnInitialize();
  EXPECT_TRUE(GameManager::initialize);
  EXPECT_EQ(neighbours_->Count("CreateWaitingOverlay"), 2);
}

TEST_F(GameManagerTest, SpecialIosModeSilencesTheOverlay) {
  neighbours_->iosSp = true;
  neighbours_->calls.clear();
  gm_->OnInitialize();
  EXPECT_THAT(neighbours_->calls,
              testing::ElementsAre("CreateWaitingOverlay", "SetWaitingOverlaySilent", "InitializeWordFilter"));
}

// Reset tears down in its fixed order, one step per frame, waiting while bundles load.
TEST_F(GameManagerTest, ResetRunsItsStepsInOrderAcrossFrames) {
  gm_->OnInitialize();
  neighbours_->calls.clear();
  neighbours_->loadingFrames = 2;
  engine::RoutineId id = gm_->StartRoutine(gm_->Reset());
  EXPECT_THAT(neighbours_->calls, testing::ElementsAre("ResetCameraModule", "ReleaseScreenTransitions"));
  for (int i = 0; i < 10 && E().Routines().IsRunning(id); ++i) Step();
  EXPECT_FALSE(E().Routines().IsRunning(id));
  EXPECT_THAT(neighbours_->calls,
              testing::ElementsAre("ResetCameraModule", "ReleaseScreenTransitions", "IsLoadingBundles",
                                   "IsLoadingBundles", "IsLoadingBundles", "ClearTextTables", "CloseFade",
                                   "IsLoadingBundles", "ResetBundleLoader", "ReleaseWordFilter", "ResetLauncherTexts"));
  EXPECT_FALSE(GameManager::initialize);
  // After a reset the scripts start again.
  gm_->OnInitialize();
  EXPECT_TRUE(GameManager::initialize);
}

// Serves the fixture's scripts and bundle templates by name; every "_Pool" hold taken or given back goes into
// the neighbours' calls, so it is seen in order with the reset's steps.
class PoolBundles : public testing_support::FolderScripts {
 public:
  PoolBundles(testing_support::RecordingNeighbours& calls) : FolderScripts("tests/fixtures/lua"), calls_(calls) {}
  std::map<std::string, std::shared_ptr<engine::GameObjectTemplate>> templates;
  engine::GameObjectTemplate* LoadPrefabSync(const std::string& name, const std::string& key) override {
    calls_.calls.push_back("load " + name + " " + key);
    auto it = templates.find(name);
    return it == templates.end() ? nullptr : it->second.get();
  }
  void ReleaseResource(const std::string& name, const std::string& key) override {
    calls_.calls.push_back("release " + name + " " + key);
  }

 private:
  testing_support::RecordingNeighbours& calls_;
};

// Guards against pools that outlive the reset: a pool's template and its "_Pool" hold come from bundles that
// the bundle loader's reset unloads, so after the return to the launcher each pool would be found again
// without its template (and a pool named after one command instance has no bundle to load it from). The
// reset clears every pool, with its instances in use or free, and gives the holds back before the bundle
// loader resets; a pool asked for afterwards is made anew, as on a first launch.
TEST_F(GameManagerTest, ResetClearsEveryPoolBeforeTheBundleLoader) {
  auto owned = std::make_unique<PoolBundles>(*neighbours_);
  PoolBundles& bundles = *owned;
  BundleLoader::Install(std::move(owned));
  auto makeTemplate = [](const std::string& name) {
    return std::make_shared<engine::GameObjectTemplate>(name, nlohmann::json{{"name", name}});
  };
  bundles.templates["Hero"] = makeTemplate("Hero");
  auto effect = makeTemplate("Effect");
  auto& pools = gm_->GetGameModule<GameBase::PoolModule>(ModuleName::Pool);
  engine::GameObject* parent = E().CreateObject("SkillRoot");
  struct Case {
    const char* pool;
    engine::GameObjectTemplate* prefab;
    bool inUse;
  };
  std::vector<engine::Ref<engine::GameObject>> instances;
  for (const Case& c : {Case{"Hero", nullptr, true}, Case{"Effect4294967714", effect.get(), false}}) {
    auto pool = pools.CreatePool(c.pool, c.prefab, 1, false, parent, nullptr);
    ASSERT_NE(pool, nullptr) << c.pool;
    engine::GameObject* instance = pool->Spawn(engine::Vector3(0.f), engine::math::Identity());
    if (!c.inUse) pool->UnSpawn(instance);
    instances.emplace_back(instance);
  }
  gm_->OnInitialize();
  neighbours_->calls.clear();
  engine::RoutineId id = gm_->StartRoutine(gm_->Reset());
  for (int i = 0; i < 10 && E().Routines().IsRunning(id); ++i) Step();
  EXPECT_TRUE(pools.GetPools().empty());
  for (const auto& instance : instances) EXPECT_FALSE(instance) << "an instance outlived its pool";
  auto at = [&](const std::string& call) {
    return std::find(neighbours_->calls.begin(), neighbours_->calls.end(), call) - neighbours_->calls.begin();
  };
  EXPECT_LT(at("release Hero _Pool"), at("ResetBundleLoader"));
  EXPECT_EQ(neighbours_->Count("release Effect4294967714 _Pool"), 0) << "a pool given its template holds nothing";

  bundles.templates["Hero"] = makeTemplate("Hero");
  auto again = pools.CreatePool("Hero", nullptr, 1, false, parent, nullptr);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetAllCount(), 1);
  EXPECT_TRUE(again->IsCreateFromAB);
}

TEST_F(GameManagerTest, QuitClosesEveryModuleAndDestroyLogs) {
  E().Shutdown();
  int closes = log_.Count(engine::LogLevel::Log, ".Close()");
  EXPECT_EQ(closes, 8);
  EXPECT_LT(log_.Find("NormalScriptTimer.Close()"), log_.Find("~GameManager was destroyed"));
}

TEST_F(GameManagerTest, CheckIAPConnCallsBackWhenTheCheckEnds) {
  int called = 0;
  gm_->CheckIAPConn(nullptr);
  gm_->CheckIAPConn([&] { ++called; });
  EXPECT_EQ(called, 1);
}

}  // namespace
