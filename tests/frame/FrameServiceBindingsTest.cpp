/*
 * Runs small Lua chunks against the bound frame classes and checks the outcome from both the
 * script side and the C++ side. Scripts leave their results in globals, which the fixture's String
 * helper reads back as text. Bundle requests wait in a queue until a test calls AnswerAll, so a
 * test can cancel or repeat a request before its answer comes. Effects that need time are driven
 * by stepping frames. The later suite reuses the same fixture for the game manager's own bindings.
 */
#include "engine/canvas/RectTransform.h"
#include "engine/core/SceneFile.h"
#include "engine/script/Bind.h"
#include "engine/script/LuaState.h"
#include "frame/AppFacade.h"
#include "frame/BundleLoader.h"
#include "frame/InputManager.h"
#include "frame/ManagerName.h"
#include "frame/PanelManager.h"
#include "frame/PoolCtrl.h"
#include "frame/PoolModule.h"
#include "frame/ResourceManager.h"
#include "frame/ThreadManager.h"
#include "frame/bind/FrameBindings.h"
#include "frame/ModuleName.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/QueuedBundles.h"

#include <chrono>
#include <thread>

#include <algorithm>

namespace {

using Bundles = testing_support::QueuedBundles;

// Neighbours for these tests: spawned actors get a real pool control, and the app state check is
// recorded by name so that its starts can be counted.
struct Actors : testing_support::RecordingNeighbours {
  // The control receives the pool's release function before it is initialized, so a script's
  // Release on the returned control leads back to the pool that spawned the instance.
  GameBase::PoolCtrl* AttachActor(engine::GameObject* instance, int, int,
                                  std::function<bool(engine::GameObject*)> release) override {
    auto* ctrl = instance->AddComponent<GameBase::PoolCtrl>();
    ctrl->SetReleaseFunc(std::move(release));
    ctrl->Initialize(false);
    return ctrl;
  }
  engine::Routine CheckAppState(std::function<void()> onFinish) override {
    calls.push_back("CheckAppState");
    return RecordingNeighbours::CheckAppState(std::move(onFinish));
  }
};

// Scripts reach the pools, the resource layer and the panels through their bindings.
class FrameServiceBindingsTest : public testing_support::FrameFixture {
 protected:
  // The loader takes ownership of the bundles while bundles_ keeps a plain pointer for queueing
  // and answering. They are installed before the frame starts, and the Lua state is started before
  // the classes are bound into it.
  void SetUp() override {
    auto owned = std::make_unique<Bundles>();
    bundles_ = owned.get();
    BundleLoader::Install(std::move(owned));
    ResourceManager::Reset();
    StartFrame();
    UseNeighbours(std::make_unique<Actors>());
    for (const char* name : {"X", "Hero"}) bundles_->AddTemplate(name);
    lua_.Start();
    BindFrameClasses(lua_.L());
  }
  // Lua closes while the bundles are still installed. After the loader is emptied, bundles_ must
  // no longer be used.
  void TearDown() override {
    lua_.Close();
    BundleLoader::Install(nullptr);
  }
  // A script error becomes a non-fatal test failure with the error's text, so the rest of the test
  // still runs.
  void Run(const std::string& chunk) {
    try {
      lua_.DoString(chunk, "test");
    } catch (const engine::ScriptError& e) {
      ADD_FAILURE() << e.what();
    }
  }
  // Evaluates an expression in a chunk of its own, so it sees globals but no locals of earlier
  // chunks. Through tostring, nil reads as "nil" and a boolean as "true" or "false". The text is
  // copied before the pop because Lua guarantees the pointer only while the value is on the stack.
  std::string String(const char* expression) {
    Run(std::string("__out = tostring(") + expression + ")");
    lua_getglobal(lua_.L(), "__out");
    std::string s = lua_tostring(lua_.L(), -1);
    lua_pop(lua_.L(), 1);
    return s;
  }

  Bundles* bundles_ = nullptr;
  engine::LuaState lua_;
};

// Guards the path from loading to pooling: a cancelled request is never answered, a released actor
// is handed out again, and a delayed release takes effect only as frames pass.
TEST_F(FrameServiceBindingsTest, ScriptLoadsPoolsSpawnsAndReleases) {
  Run(R"(
    loaded = nil
    ResourceManager.LoadPrefabAsync("X", function(t) loaded = t.name end)
    cancelled = ResourceManager.LoadPrefabAsync("X", function(t) error("cancelled request answered") end)
    ResourceManager.CloseCallBack(cancelled)
    ResourceManager.LoadPrefabAsyncAndCreatePool("Hero", function(pool) poolName = pool.Name end)
  )");
  // The requests are still queued here, so the cancel made in the chunk comes before any answer.
  bundles_->AnswerAll();
  EXPECT_EQ(String("loaded"), "X");
  EXPECT_EQ(String("poolName"), "Hero");
  Run(R"(
    actor = ResourceManager.LoadPrefabSyncAndCreateActorCtrl(1, 2, 0, 0, 0, 0, 1, "Hero", 100)
    inUse = actor:IsInitialized()
    actor:Release()
    afterRelease = actor:IsInitialized()
    again = ResourceManager.LoadPrefabSyncAndCreateActorCtrl(1, 2, 0, 0, 0, 0, 1, "Hero", 100)
    sameInstance = again.gameObject == actor.gameObject
    again:Release(0.5)
  )");
  EXPECT_EQ(String("sameInstance"), "true");
  EXPECT_EQ(String("inUse"), "true");
  EXPECT_EQ(String("afterRelease"), "false");
  // The second release was given a delay of 0.5, so frames must run before the actor reads as
  // released.
  Steps(40);
  EXPECT_EQ(String("again:IsInitialized()"), "false");
  auto& pools = gm_->GetGameModule<GameBase::PoolModule>(ModuleName::Pool);
  // Both spawns used the same instance, so exactly one is free at the end.
  EXPECT_EQ(pools.GetPool("Hero")->GetAvailableCount(), 1);
  EXPECT_EQ(String("PoolRootType.ACTOR"), "0");
  // An unknown config name gives nil and not a script error.
  EXPECT_EQ(String("ResourceManager.LoadMultiLngConfig('nope')"), "nil");
}

// Guards the table forms: preloading takes prefab names as keys with their root types as values,
// while clearing looks for the names among the keys.
TEST_F(FrameServiceBindingsTest, PreloadListAndClearByTable) {
  Run(R"(
    count = 0
    ResourceManager.GetInst():PreloadPrefabListAsync({X = PoolRootType.OTHER, Hero = PoolRootType.ACTOR},
                                                      function(pool) count = count + 1 end)
  )");
  bundles_->AnswerAll();
  // The function runs once for each pool, so two entries give 2.
  EXPECT_EQ(String("count"), "2");
  // Nope was never preloaded and must be passed over without an error; Hero is not listed and must
  // stay.
  Run("ResourceManager.GetInst():ClearPoolByList({X = true, Nope = true})");
  EXPECT_EQ(ResourceManager::PreloadDict().count("X"), 0u);
  EXPECT_EQ(ResourceManager::PreloadDict().count("Hero"), 1u);
}

// Guards a Lua function wrapped as a release delegate: releasing the control calls it with the
// control's game object. Each round initializes the control again before releasing it.
TEST_F(FrameServiceBindingsTest, ScriptReleaseDelegate) {
  Run(R"(
    go = GameObject("item")
    given = nil
    ctrl = nil
  )");
  engine::GameObject* item = E().Find("item");
  auto* ctrl = item->AddComponent<GameBase::PoolCtrl>();
  lua_getglobal(lua_.L(), "go");
  lua_pop(lua_.L(), 1);
  // The control was added from C++, so it is pushed into a global for the script to use.
  engine::script::Push(lua_.L(), ctrl);
  lua_setglobal(lua_.L(), "ctrl");
  Run(R"(
    ctrl:SetReleaseFunc(GameBase.PoolCtrl.ReleaseFunc(function(o) given = o.name; return true end))
    ctrl:Initialize(true)
    ctrl:Release()
  )");
  EXPECT_EQ(String("given"), "item");
  // Wrapped together with a table, the function receives the table first.
  Run(R"(
    local owner = {tag = "pool"}
    ctrl:SetReleaseFunc(GameBase.PoolCtrl.ReleaseFunc(function(self, o) given = self.tag .. ":" .. o.name end, owner))
    ctrl:Initialize(true)
    ctrl:Release()
  )");
  EXPECT_EQ(String("given"), "pool:item");
}

// Guards the managers' script forms: the facade's input manager switches its tap recognizer, and a worker
// event written as a table is answered on the main thread with the notification as a table.
TEST_F(FrameServiceBindingsTest, InputAndWorkerManagersFromScripts) {
  auto* input = AppFacade::Instance().GetManager<InputManager>(ManagerName::UserInput);
  auto* threads = AppFacade::Instance().GetManager<ThreadManager>(ManagerName::Thread);
  ASSERT_TRUE(input && threads);
  Step();  // the worker starts with its component
  Run(R"(
    local im = Lumbra.LuaHelper.GetInputManager()
    im.EnableTap = false
    tap = im.EnableTap
  )");
  EXPECT_EQ(String("tap"), "false");
  EXPECT_FALSE(input->EnableTap());
  input->SetEnableTap(true);
  engine::script::Push(lua_.L(), threads);
  lua_setglobal(lua_.L(), "tm");
  Run(R"(
    heard = nil
    tm:AddEvent({Key = "UpdateExtract", evParams = {"a"}}, function(data) heard = data.evName .. "=" .. data.evParam end)
  )");
  // The answer comes from a worker thread but is delivered during a frame, so each round steps
  // once and then sleeps briefly. The limit of two seconds turns a missing answer into a failed
  // comparison instead of an endless loop.
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
       String("heard") == "nil" && std::chrono::steady_clock::now() < until;) {
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The event sent as UpdateExtract is answered under the name UpdateDownload. The missing
  // parameter must arrive as something that joins as "null", since joining a nil would raise a
  // script error.
  EXPECT_EQ(String("heard"), "UpdateDownload=null");
}

// Guards the utilities' script forms: the touch test takes the screen point as a table (or as two numbers)
// and is false without a main camera; the UI camera is nil without a UI root.
TEST_F(FrameServiceBindingsTest, UtilScriptForms) {
  Run(R"(
    touched = Lumbra.Util.TouchObjectbyName({x = 10, y = 20}, "item")
    touchedXY = Lumbra.Util.TouchObjectbyName(10, 20, "item")
    camera = Lumbra.Util.GetUICamera()
  )");
  EXPECT_EQ(String("touched"), "false");
  EXPECT_EQ(String("touchedXY"), "false");
  EXPECT_EQ(String("camera"), "nil");
}

// Guards panel creation from scripts: the table passed last comes back as the function's first
// argument, before the panel. It also covers a repeated request and closing a panel twice.
TEST_F(FrameServiceBindingsTest, PanelScriptForm) {
  // This creator ignores the JSON settings; the test only needs the type name to produce a rect.
  engine::ComponentTypes::Register("RectTransform", [](engine::GameObject& o, const nlohmann::json&) {
    return o.AddComponent<engine::RectTransform>();
  });
  engine::GameObject* gui = E().CreateObject("GUIRoot");
  gui->SetTag("GUIRoot");
  gui->AddComponent<engine::RectTransform>();
  // The template is stored under its full path, and its JSON name is deliberately different: the
  // opened panel must be called UI_Bag_Panel, not x.
  bundles_->templates["UI/UI_Bag_Panel"] = std::make_shared<engine::GameObjectTemplate>(
      "UI_Bag_Panel", nlohmann::json{{"name", "x"}, {"components", {{{"type", "RectTransform"}}}}});
  PanelManager::Clear();
  Run(R"(
    PanelManager.GetInst():CreatePanel("UI/UI_Bag_Panel", function(self, panel)
      opened = panel.name
      value = self and self.v
    end, {v = 3})
    PanelManager.GetInst():CreatePanel("UI/UI_Bag_Panel", function(self, panel) second = true end, nil)
  )");
  bundles_->AnswerAll();
  EXPECT_EQ(String("opened"), "UI_Bag_Panel");
  EXPECT_EQ(String("value"), "3");
  // The second request came while the first was still waiting, and its function must never run.
  EXPECT_EQ(String("second"), "nil");
  Run("bag = GameObject.FindByName('UI_Bag_Panel'); PanelManager.GetInst():ClosePanelUI(bag)");
  Step();
  EXPECT_EQ(PanelManager::Find("UI/UI_Bag_Panel"), nullptr);
  // Closing it again, now destroyed, does nothing: no script error before the manager is reached.
  Run("assert(IsNull(bag)); PanelManager.GetInst():ClosePanelUI(bag)");
}

}  // namespace

namespace {

// Adds nothing to the fixture; it only gives the game manager's tests a suite name of their own.
class GameManagerBindingTest : public FrameServiceBindingsTest {};

// Scripts reach the game manager's members and its process-wide settings.
TEST_F(GameManagerBindingTest, MembersAndSettings) {
  engine::script::Push(lua_.L(), gm_);
  lua_setglobal(lua_.L(), "gm");
  Run(R"(
    gm:SetTimeScale(0.5)
    scale = gm:GetTimeScale()
    Lumbra.GameManager.IsPrivacyOk = true
    step = Lumbra.GameManager.ExecuteFrameTime
    gm:CheckIAPConn()
    gm:CheckIAPConn(nil)
    checked = false
    gm:CheckIAPConn(function() checked = true end)
  )");
  // Without a script function the online check does not start.
  EXPECT_EQ(std::count(neighbours_->calls.begin(), neighbours_->calls.end(), "CheckAppState"), 1);
  EXPECT_EQ(String("scale"), "0.5");
  EXPECT_TRUE(GameManager::IsPrivacyOk);
  // No frame has been stepped since the call, so the check must finish and call back within it.
  EXPECT_EQ(String("checked"), "true");
  EXPECT_EQ(String("gm:GetLogicFrame()"), "0");
  // The flag is static and would otherwise stay true for later tests in the same process.
  GameManager::IsPrivacyOk = false;
}

// Guards the module lookup: a registered module reads as the script class of its name (nil without one),
// the frame's own modules among them; an unregistered name is a script error.
TEST_F(GameManagerBindingTest, GameModuleByName) {
  engine::script::Push(lua_.L(), gm_);
  lua_setglobal(lua_.L(), "gm");
  // The lookup must follow the script global of the module's name as it stands at the call: a
  // table put in PoolModule's place is what comes back, and clearing CameraModule gives nil
  // although that module is registered. The unregistered name goes through pcall so that its error
  // can be read as text.
  Run(R"(
    timer = gm:GetGameModule("NormalScriptTimer") == NormalScriptTimer and NormalScriptTimer ~= nil
    PoolModule = {tag = "pools"}
    pools = gm:GetGameModule("PoolModule").tag
    CameraModule = nil
    camera = gm:GetGameModule("CameraModule")
    ok, err = pcall(gm.GetGameModule, gm, "Nope")
  )");
  EXPECT_EQ(String("pools"), "pools");
  EXPECT_EQ(String("timer"), "true");
  EXPECT_EQ(String("camera"), "nil");
  EXPECT_EQ(String("ok"), "false");
  EXPECT_NE(String("err").find("no game module named Nope"), std::string::npos);
}

}  // namespace
