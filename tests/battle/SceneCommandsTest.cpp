#include "battle/OrvoBattleFormation.h"
#include "battle/commands/OrvoCmtHideScene.h"
#include "engine/storage/Files.h"
#include "engine/world/Renderer.h"
#include "frame/AppFacade.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"
#include "scene/SceneComponentTypes.h"
#include "tests/battle/TimelineFixture.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TimelineFixture;

class SceneCommandsTest : public TimelineFixture {
 protected:
  SceneCommandsTest() {
    RegisterSceneComponentTypes();
    owner_ = MakeActor("Mossling", {0, 0, 0}, 1, 4);
    target_ = MakeActor("Brambler", {0, 0, 10}, 2, 5);
  }
  ~SceneCommandsTest() override { OrvoBattleFormation::SetFormationSize(2, 2, 0); }

  double TimeScale() { return E().Time().timeScale; }
  // The scripts' "Battle.ShowTrivvet", recording its calls.
  void RecordShowTrivvet() {
    lua_ = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    lua_->InitStart();
    lua_->DoString(R"(
      calls = {}
      Battle = { ShowTrivvet = function(force, show, ids)
        calls[#calls + 1] = force .. (show and " show" or " hide") .. (ids and (" " .. table.concat(ids, ",")) or "")
      end })");
  }
  std::string Calls() {
    lua_->DoString("__out = table.concat(calls, ' | '); calls = {}");
    lua_getglobal(lua_->lua->L(), "__out");
    std::string s = lua_tostring(lua_->lua->L(), -1);
    lua_pop(lua_->lua->L(), 1);
    return s;
  }

  LuaManager* lua_ = nullptr;
};

// Guards the time-scale ramp: 1 to 0.2 over the first 0.1 s of command time, 0.2 held, back toward 1 in the
// last 0.1 s and 1 at the stop; a battle pause runs the engine at 1 until the resume.
TEST_F(SceneCommandsTest, TimeScaleRampsDownAndBack) {
  AddTimeline("Skill_Slow", R"("Length": 45)",
              R"({"type": "OrvoCmtTimeScale", "TimeScaleRate": 0.2, "FirstTime": 0.1, "ThirdTime": 0.1,
                  "Start": 0, "End": 1})");
  Play("Skill_Slow");
  Steps(4);
  EXPECT_LT(TimeScale(), 1);
  EXPECT_GT(TimeScale(), 0.2);
  Steps(30);
  EXPECT_NEAR(TimeScale(), 0.2, 1e-5);
  OrvoBattleEngine::Pause(true);
  EXPECT_EQ(TimeScale(), 1);
  OrvoBattleEngine::Pause(false);
  EXPECT_NEAR(TimeScale(), 0.2, 1e-5);
  Steps(600);
  EXPECT_EQ(TimeScale(), 1);
}

// Guards the creature hiding: a SELF_OTHER hide in a play whose camera animations are skipped calls nothing;
// a row hide names the row's ids and the end shows the whole target force; a SELF hide moves the owner.
TEST_F(SceneCommandsTest, HideTrivvetsThroughTheScripts) {
  RecordShowTrivvet();
  OrvoBattleFormation::SetFormationSize(2, 3, 2);
  AddTimeline("Skill_Hide", R"("Length": 30)",
              R"({"type": "OrvoCmtHideTrivvets", "HideType": 0, "Start": 0, "End": 0.2},
                 {"type": "OrvoCmtHideTrivvets", "HideType": 6, "Start": 0, "End": 0.2},
                 {"type": "OrvoCmtHideTrivvets", "HideType": 4, "Start": 0, "End": 0.2})");
  Play("Skill_Hide", PlayTimeLineMode::DEFAULT_MODE, false, CameraAnimMode::SKIP);
  EXPECT_EQ(Calls(), "2 hide 4,5,6");
  EXPECT_FALSE(owner_->IsShow());
  Passes(6);
  EXPECT_EQ(Calls(), "2 show");
  EXPECT_TRUE(owner_->IsShow());
  Play("Skill_Hide");
  EXPECT_EQ(Calls(), "1 hide | 2 hide 4,5,6");
}

// Guards the scene hiding on the sample rig: without a fade the active scene's roots go off in the first
// frame, except those already off, those hidden and never saved, and the one holding the main camera; the
// black camera shows meanwhile, and the end brings the scene back. A fade ramps the plane's alpha first.
TEST_F(SceneCommandsTest, HideSceneSwitchesTheSceneOff) {
  auto text = engine::Files::ReadText("content/bundles/battlecamera/BattleCamera.prefab");
  ASSERT_TRUE(text.has_value());
  engine::GameObject* rig = engine::SceneFile::BuildObject(E(), nlohmann::json::parse(*text), nullptr);
  // As at a run's start: the game manager's object is kept across scenes, the rig's black camera made.
  E().DontDestroyOnLoad(E().Find(ManagerName::Game));
  Step();
  gm_->FindGameModule<CameraModule>(ModuleName::Camera)->CreateBlackCamera();
  engine::GameObject* tree = E().CreateObject("Tree");
  engine::GameObject* rock = E().CreateObject("Rock");
  rock->SetActive(false);
  engine::GameObject* hidden = E().CreateObject("EditorOnly");
  hidden->SetHideFlags(OrvoCmtHideScene::kHideAndDontSave);
  Step();
  AddTimeline("Skill_Dark", R"("Length": 60)",
              R"({"type": "OrvoCmtHideScene", "FadeTime": 0, "Start": 0, "End": 0.2},
                 {"type": "OrvoCmtHideScene", "FadeTime": 0.5, "Start": 0.3, "End": 1.9})");
  OrvoCmtTimeLineCtrl* ctrl = Play("Skill_Dark");
  engine::GameObject* black = rig->FindChild("CameraNode/Camera/BlackCamera");
  Step();
  EXPECT_FALSE(tree->ActiveSelf());
  EXPECT_FALSE(rock->ActiveSelf());
  EXPECT_TRUE(hidden->ActiveSelf());
  EXPECT_TRUE(rig->ActiveSelf());
  EXPECT_TRUE(black->ActiveSelf());
  EXPECT_TRUE(owner_->GetGameObject().ActiveSelf() == false);  // the fighters are scene objects too
  Passes(6);
  EXPECT_TRUE(tree->ActiveSelf());
  EXPECT_FALSE(rock->ActiveSelf());
  EXPECT_TRUE(owner_->GetGameObject().ActiveSelf());
  EXPECT_FALSE(black->ActiveSelf());

  Passes(3);  // the fading command starts at frame 9
  Steps(15);  // a quarter second of its fade
  engine::MaterialPropertyBlock block;
  rig->FindChild("CameraNode/Camera/BlackCamera/Screen_Black/Plane001")
      ->GetComponent<engine::MeshRenderer>()
      ->GetPropertyBlock(block);
  EXPECT_NEAR(block.GetColor("_TintColor").a, 0.5f, 0.05f);
  EXPECT_TRUE(tree->ActiveSelf());
  Steps(20);
  EXPECT_FALSE(tree->ActiveSelf());
  ctrl->Stop(true);
  EXPECT_TRUE(tree->ActiveSelf());
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

}  // namespace
