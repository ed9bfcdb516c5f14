#include "delivery/bind/SceneSchedulerBind.h"
#include "delivery/scenes/LoadingManager.h"
#include "delivery/scenes/SceneSchedulerNative.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/UI_FadeInOut_Manager.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;

// The scheduler on the frame's root with three engine scenes ("Town", "Shop", "Shared"), each with one root
// object named after it, whose builds are counted; scripts drive it through its binding and record the
// callbacks in `calls`.
class SceneSchedulerTest : public testing_support::OverlayFixture {
 protected:
  void SetUp() override {
    OverlayFixture::SetUp();
    scheduler_ = E().CreateObject("Scheduler")->AddComponent<SceneSchedulerNative>();
    for (const char* name : {"Town", "Shop", "Shared", "Far"})
      E().RegisterScene(name, [this, name](engine::Engine& e, engine::Scene&) {
        ++builds_[name];
        e.CreateObject(std::string(name) + "Root");
        e.CreateObject("GameManager");  // the frame keeps its own: the scene's copy goes
      });
    bundles_->templates["UI_Loading_Panel"] = Template(R"({"name": "UI_Loading_Panel",
        "components": [{"type": "RectTransform"}]})");
    BindSceneScheduler(lua_->lua->L());
    lua_->DoString(R"(
      calls = {}
      local S = SceneSchedulerNative
      S.AddScene(1, "Town"); S.AddScene(1, "Shared"); S.SetMainScene(1, "Town")
      S.AddScene(2, "Shop"); S.AddScene(2, "Shared"); S.SetMainScene(2, "Shop")
      function go(alias, ready)
        S.Goto(alias, function() calls[#calls + 1] = "start " .. alias end,
                      function() calls[#calls + 1] = "complete " .. alias end,
                      ready and function(args) return ready() end or nil, 0.5)
      end
    )");
  }
  void TearDown() override {
    SceneSchedulerNative::ClearScene();
    OverlayFixture::TearDown();
  }
  std::string Calls() {
    lua_->DoString("__c = table.concat(calls, ', '); calls = {}");
    lua_State* L = lua_->lua->L();
    lua_getglobal(L, "__c");
    std::string s = lua_tostring(L, -1);
    lua_pop(L, 1);
    return s;
  }
  // Frames until the scheduler is free, answering panel loads as they come.
  void Settle(int maxFrames = 200) {
    for (int i = 0; i < maxFrames && SceneSchedulerNative::IsBusy(); ++i) {
      bundles_->AnswerAll();
      Step();
    }
    Steps(3);
    bundles_->AnswerAll();
  }
  bool Shown(const char* root) {
    GameObject* o = E().Find(root, true);
    return o && o->ActiveSelf();
  }

  SceneSchedulerNative* scheduler_ = nullptr;
  std::map<std::string, int> builds_;
};

// A first switch loads the group's scenes one after another, shows them and activates the main scene; a
// return to a group costs no load; a scene of two groups is loaded once and shown with either.
TEST_F(SceneSchedulerTest, SwitchesLoadOnceAndOnlyHide) {
  EXPECT_FLOAT_EQ(SceneSchedulerNative::GetLoadProgress(), 1);
  lua_->DoString("go(1)");
  EXPECT_TRUE(SceneSchedulerNative::IsBusy());
  Settle();
  EXPECT_EQ(Calls(), "start 1, complete 1");
  EXPECT_TRUE(Shown("TownRoot"));
  EXPECT_TRUE(Shown("SharedRoot"));
  EXPECT_EQ(E().ActiveScene()->Name(), "Town");
  EXPECT_EQ(E().Find("GameManager", true), E().Find(ManagerName::Game, true));  // only the frame's own

  lua_->DoString("go(2)");
  Settle();
  EXPECT_FALSE(Shown("TownRoot"));
  EXPECT_TRUE(Shown("ShopRoot"));
  EXPECT_TRUE(Shown("SharedRoot"));
  EXPECT_EQ(E().ActiveScene()->Name(), "Shop");

  lua_->DoString("go(1)");
  Settle();
  EXPECT_TRUE(Shown("TownRoot"));
  EXPECT_FALSE(Shown("ShopRoot"));
  EXPECT_EQ(builds_["Town"], 1);
  EXPECT_EQ(builds_["Shop"], 1);
  EXPECT_EQ(builds_["Shared"], 1);
}

// Every scheduler operation takes exactly its arguments: a script that passes more or fewer gets the
// binding's error naming the operation, and nothing is done.
TEST_F(SceneSchedulerTest, WrongArgumentCounts) {
  lua_->DoString(R"(
    local S = SceneSchedulerNative
    local probes = {
      AddScene = function() S.AddScene(7) end,
      SetMainScene = function() S.SetMainScene(1) end,
      SetPreloadScene = function() S.SetPreloadScene() end,
      Goto = function() S.Goto(1, nil, nil, nil) end,
      IsBusy = function() S.IsBusy(1) end,
      GetLoadProgress = function() S.GetLoadProgress(1) end,
      SetFadeDuration = function() S.SetFadeDuration() end,
      SetNeedLoading = function() S.SetNeedLoading(true) end,
      SetForceGC = function() S.SetForceGC() end,
      NextGotoGC = function() S.NextGotoGC(true) end,
      Find = function() S.Find() end,
      ClearScene = function() S.ClearScene(1, 2) end,
    }
    wrong = {}
    for name, probe in pairs(probes) do
      local ok, err = pcall(probe)
      if ok or not tostring(err):find("invalid arguments to method: SceneSchedulerNative." .. name, 1, true) then
        wrong[#wrong + 1] = name .. ": " .. tostring(err)
      end
    end
    wrong = table.concat(wrong, "; ")
  )");
  lua_getglobal(lua_->lua->L(), "wrong");
  EXPECT_STREQ(lua_tostring(lua_->lua->L(), -1), "");
  lua_pop(lua_->lua->L(), 1);
  EXPECT_FALSE(SceneSchedulerNative::IsBusy());
  EXPECT_EQ(Calls(), "");
}

// Refused requests: the current alias, a switch while one runs (its own callbacks still run), bad groups.
TEST_F(SceneSchedulerTest, RefusedRequests) {
  lua_->DoString("go(1)");
  lua_->DoString("go(2)");
  EXPECT_TRUE(log_.Contains("[SceneLoad] Scene(0) is loading... you can NOT go to the specified scene(2)"));
  Settle();
  EXPECT_EQ(Calls(), "start 1, complete 1");
  lua_->DoString("go(1)");
  EXPECT_TRUE(log_.Contains("[SceneLoad] Scene(1) is the current scene."));
  lua_->DoString("go(9)");
  Settle();
  EXPECT_TRUE(log_.Contains("[SceneLoad] to-scene(9) is undefined"));
  EXPECT_FALSE(SceneSchedulerNative::IsBusy());
  lua_->DoString("SceneSchedulerNative.AddScene(0, 'X'); SceneSchedulerNative.AddScene(3, '')");
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[SceneLoad] Invalid argument to add scene."), 2);
  lua_->DoString("ok, err = pcall(SceneSchedulerNative.ClearScene, 1, 2)");
  lua_->DoString("__e = tostring(err)");
  lua_getglobal(lua_->lua->L(), "__e");
  EXPECT_NE(std::string(lua_tostring(lua_->lua->L(), -1))
                .find("invalid arguments to method: SceneSchedulerNative.ClearScene"),
            std::string::npos);
  lua_pop(lua_->lua->L(), 1);
  EXPECT_EQ(Calls(), "");
}

// The displays: loading shows the Scene display with its panel; cached scenes show nothing, or the fade with
// KeepLoading; a contributor that is not ready forces the Scene display and feeds the progress.
TEST_F(SceneSchedulerTest, DisplaysAndProgress) {
  lua_->DoString("go(1)");
  Step();
  bundles_->AnswerAll();
  Step();
  EXPECT_NE(LoadingManager::LoadingObject(), nullptr);
  Settle();
  EXPECT_EQ(LoadingManager::LoadingObject(), nullptr);
  EXPECT_EQ(E().GetSceneByName("Loading"), nullptr);

  lua_->DoString("go(2)");
  Settle();
  lua_->DoString("go(1)");  // cached, KeepLoading off: no display at all
  Step();
  EXPECT_EQ(LoadingManager::LoadingObject(), nullptr);
  EXPECT_EQ(E().GetSceneByName("Loading"), nullptr);
  Settle();

  // With KeepLoading, cached scenes and ready scripts show the fade; scripts not ready yet, the Scene display.
  SceneSchedulerNative::SetNeedLoading(true, true);
  lua_->DoString("go(2)");
  Step();
  EXPECT_TRUE(UI_FadeInOut_Manager::IsExist());
  EXPECT_EQ(E().GetSceneByName("Loading"), nullptr);
  Settle();
  lua_->DoString("readyAfter = 3; function ready() readyAfter = readyAfter - 1; return readyAfter <= 0 end");
  lua_->DoString("go(1, ready)");
  Step();
  EXPECT_NE(E().GetSceneByName("Loading"), nullptr);
  Settle();
  float progress = SceneSchedulerNative::GetLoadProgress();
  EXPECT_GT(progress, 0.5f);
  EXPECT_LT(progress, 1.f);
}

// Find walks the registered scenes' roots (hidden groups too), with or without a leading "/".
TEST_F(SceneSchedulerTest, FindInHiddenGroups) {
  lua_->DoString("go(1)");
  Settle();
  GameObject* town = E().Find("TownRoot", true);
  GameObject* inner = E().CreateObject("Inner", town);
  lua_->DoString("go(2)");
  Settle();
  EXPECT_EQ(SceneSchedulerNative::Find("TownRoot"), town);
  EXPECT_EQ(SceneSchedulerNative::Find("/TownRoot/Inner"), inner);
  EXPECT_EQ(SceneSchedulerNative::Find("TownRoot/Missing"), nullptr);
  EXPECT_TRUE(log_.Contains("[SceneSchedulerNative.Find]no this gameObject:TownRoot/Missing"));
}

// ClearScene(alias) unloads a group's scenes and keeps it current; ClearScene() forgets everything and the
// next switch loads again.
TEST_F(SceneSchedulerTest, Clearing) {
  lua_->DoString("go(1)");
  Settle();
  SceneSchedulerNative::ClearScene(1);
  Step();
  EXPECT_EQ(E().GetSceneByName("Town"), nullptr);
  lua_->DoString("go(1)");
  EXPECT_TRUE(log_.Contains("[SceneLoad] Scene(1) is the current scene."));
  SceneSchedulerNative::ClearScene();
  Step();
  EXPECT_NE(E().GetSceneByName(SceneSchedulerImpl::TEMP_SCENENAME), nullptr);
  lua_->DoString(R"(
    SceneSchedulerNative.AddScene(1, "Town"); SceneSchedulerNative.SetMainScene(1, "Town")
    go(1))");
  Settle();
  EXPECT_EQ(builds_["Town"], 2);
  EXPECT_EQ(E().GetSceneByName(SceneSchedulerImpl::TEMP_SCENENAME), nullptr);
}

// Guards against groups that outlive their scenes: a load in place of all scenes (the return to the
// launcher) takes the scheduler's scenes away, at rest or in the middle of a switch. The scheduler is then as
// it was made: free, no group current, nothing to find; the scripts' groups registered again switch as the
// first time did: the scenes are built again and shown, and the first group is not refused as current.
TEST_F(SceneSchedulerTest, LoadInPlaceOfAllScenesForgetsTheGroups) {
  struct Case {
    const char* name;
    bool midSwitch;
  };
  E().RegisterScene("Launcher", [](engine::Engine& e, engine::Scene&) { e.CreateObject("LauncherRoot"); });
  // The frame's objects outlive scene loads, as the root object and the UI root do in the game.
  for (engine::Scene* scene : E().LoadedScenes())
    for (GameObject* root : scene->RootObjects()) E().DontDestroyOnLoad(root);
  const char* registerGroups = R"(
    local S = SceneSchedulerNative
    S.AddScene(1, "Town"); S.AddScene(1, "Shared"); S.SetMainScene(1, "Town")
    S.AddScene(2, "Shop"); S.AddScene(2, "Shared"); S.SetMainScene(2, "Shop"))";
  for (const Case& c : {Case{"at rest", false}, Case{"in a switch", true}}) {
    SCOPED_TRACE(c.name);
    SceneSchedulerNative::ClearScene();
    Step();
    lua_->DoString(registerGroups);
    lua_->DoString("go(1)");
    Settle();
    lua_->DoString("go(2)");
    if (c.midSwitch) {
      // The loading panel is up and the group's scene on its way.
      Step();
      bundles_->AnswerAll();
      Step();
      ASSERT_NE(LoadingManager::LoadingObject(), nullptr);
    } else {
      Settle();
    }
    ASSERT_EQ(SceneSchedulerNative::IsBusy(), c.midSwitch);
    Calls();
    builds_.clear();
    log_.Clear();

    E().LoadScene("Launcher");
    Step();
    EXPECT_FALSE(SceneSchedulerNative::IsBusy());
    EXPECT_FALSE(SceneSchedulerNative::IsInLoading());
    EXPECT_EQ(SceneSchedulerNative::Find("TownRoot"), nullptr);
    EXPECT_EQ(LoadingManager::LoadingObject(), nullptr);

    lua_->DoString(registerGroups);
    lua_->DoString("go(1)");
    Settle();
    EXPECT_EQ(Calls(), "start 1, complete 1");
    EXPECT_EQ(builds_["Town"], 1);
    EXPECT_EQ(builds_["Shared"], 1);
    EXPECT_EQ(builds_["Shop"], 0) << "the group left before the load is not loaded with the first switch";
    EXPECT_TRUE(Shown("TownRoot"));
    EXPECT_TRUE(Shown("SharedRoot"));
    EXPECT_EQ(E().ActiveScene()->Name(), "Town");
    EXPECT_FALSE(log_.Contains("is the current scene"));
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
  }
}

// Guards a clear asked for by a switch's own script callbacks: ClearScene() stops the running switch, so it
// takes none of its later steps (it showed no group, calls no later callback and makes no group current); the
// scheduler is free with no current group, and the groups registered again switch as the first time did.
// Before, the switch ran on after the callback and made its group current again, so the first switch to it
// afterwards was refused as "the current scene".
TEST_F(SceneSchedulerTest, AClearFromASwitchsCallbackEndsTheSwitch) {
  struct Case {
    const char* start;  // the switch's script callbacks
    const char* complete;
    const char* progress;
    const char* heard;  // the callbacks that ran
  };
  const Case cases[] = {
      {"function() note('start 1'); clear() end", "function() note('complete 1') end", "nil", "start 1"},
      {"nil", "function() note('complete 1') end", "function() note('asked 1'); clear(); return true end", "asked 1"},
      {"nil", "function() note('complete 1'); clear() end", "nil", "complete 1"},
  };
  lua_->DoString(R"(
    function note(call) calls[#calls + 1] = call end
    function clear() SceneSchedulerNative.ClearScene() end)");
  const char* registerTown = R"(
    local S = SceneSchedulerNative
    S.AddScene(1, "Town"); S.AddScene(1, "Shared"); S.SetMainScene(1, "Town"))";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heard);
    SceneSchedulerNative::ClearScene();
    Step();
    lua_->DoString(registerTown);
    lua_->DoString(std::string("SceneSchedulerNative.Goto(1, ") + c.start + ", " + c.complete + ", " + c.progress +
                   ", 0.5)");
    Settle();
    EXPECT_EQ(Calls(), c.heard);
    EXPECT_FALSE(SceneSchedulerNative::IsBusy());
    EXPECT_FALSE(SceneSchedulerNative::IsInLoading());
    EXPECT_EQ(SceneSchedulerNative::Find("TownRoot"), nullptr);
    builds_.clear();
    log_.Clear();

    lua_->DoString(registerTown);
    lua_->DoString("go(1)");
    Settle();
    EXPECT_EQ(Calls(), "start 1, complete 1");
    EXPECT_EQ(builds_["Town"], 1);
    EXPECT_TRUE(Shown("TownRoot"));
    EXPECT_EQ(E().ActiveScene()->Name(), "Town");
    EXPECT_FALSE(log_.Contains("is the current scene"));
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
  }
}

// A loading panel that never comes holds the switch only for its time limit.
TEST_F(SceneSchedulerTest, MissingLoadingPanelDoesNotHang) {
  bundles_->templates.erase("UI_Loading_Panel");
  lua_->DoString("go(1)");
  for (int i = 0; i < 40 && SceneSchedulerNative::IsBusy(); ++i) Step(0.5);
  EXPECT_FALSE(SceneSchedulerNative::IsBusy());
  EXPECT_TRUE(log_.Contains("did not come"));
  EXPECT_EQ(Calls(), "start 1, complete 1");
}

}  // namespace
