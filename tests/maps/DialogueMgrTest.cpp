#include "maps/DialogueMgr.h"
#include "maps/DialogueStage.h"
#include "maps/DialogueSceneTest.h"
#include "maps/DialogueStep.h"
#include "engine/input/Input.h"
#include "frame/GameManager.h"
#include "tests/maps/StoryFixture.h"

#include <gtest/gtest.h>

namespace {

// Stage 10: step 1 = [101, 201], step 2 = [102]; stage 20: one step [501]; stage 30: one step [101];
// stage 40: steps 0 = [100, 200] and 1 = [101]; stage 50: one step whose action starts stage 20 at once.
constexpr const char* kDialogueBase = R"({
  "id": [10, 20, 30, 40, 50, 60],
  "step_index": [[101, 201, 102], [501], [101], [100, 200, 101], [101], 7]
})";

// Records every callback as one word ("start 101", "end 10 101", "close") and keeps the started actions
// by step index; `onStart[index]` runs inside the start callback of that action.
constexpr const char* kRecorder = R"(
  calls = {}
  actions = {}
  onStart = {}
  GL_DialogueCtrl = {}
  function GL_DialogueCtrl.OnStartCallBack(a)
    local index = a:GetStepInfo().step_index
    calls[#calls + 1] = "start " .. index
    actions[index] = a
    if onStart[index] then onStart[index](a) end
  end
  function GL_DialogueCtrl.OnEndCallBack(stage, index) calls[#calls + 1] = "end " .. stage .. " " .. index end
  function GL_DialogueCtrl.OnCloseUICallBack() calls[#calls + 1] = "close" end
  function Calls()
    out = table.concat(calls, ", ")
    calls = {}
  end
)";

class DialogueMgrTest : public testing_support::StoryFixture {
 protected:
  void SetUp() override {
    StartStory({{"normal/DialogueBase", kDialogueBase}});
    Run(kRecorder);
  }
  std::string Calls() {
    Run("Calls()");
    return Global("out");
  }
  DialogueMgr& Mgr() { return *DialogueMgr::GetInst(); }
};

// The callback order of the common script answers: each row plays a stage, clears the start calls, has
// one action fire one event and compares every callback that follows (end callbacks carry stage and step
// index) and the stage left current.
TEST_F(DialogueMgrTest, CallbackOrderOfScriptEvents) {
  const struct {
    const char* name;
    int stage;
    const char* script;
    const char* calls;
    int currentAfter;
  } cases[] = {
      {"last action destroyed, next step", 10, "actions[101]:DialogueFireEvent(0); actions[201]:DialogueFireEvent(0)",
       "start 102", 10},
      {"last action destroyed, no next step", 30, "actions[101]:DialogueFireEvent(DialogueMgr.eEventType.ET_DESTROY)",
       "close", 0},
      {"next step", 10, "actions[101]:DialogueFireEvent(1, 0)", "end 10 101, end 10 201, start 102", 10},
      {"next step on the last step", 30, "actions[101]:DialogueFireEvent(1, 0)", "close, end 30 101", 0},
      {"close", 10, "actions[201]:DialogueFireEvent(2, 0)", "end 10 101, end 10 201, close", 0},
      {"close to a stage", 10, "actions[101]:DialogueFireEvent(2, 20)", "end 10 101, end 10 201, close, start 501", 20},
      {"next stage on the last step", 30, "actions[101]:DialogueFireEvent(3, 20)", "close, end 30 101, start 501", 20},
      {"next stage 0 on the last step", 30, "actions[101]:DialogueFireEvent(3, 0)", "close, end 30 101, close", 0},
      {"next stage with a next step", 10, "actions[101]:DialogueFireEvent(3, 20)",
       "end 10 101, end 10 201, start 102, end 10 102, close, start 501", 20},
      {"a stage played over a running one", 10, "Lumbra.LuaHelper.GetDialogueMgr():PlayStage(20)",
       "end 10 101, end 10 201, close, start 501", 20},
      {"event 4 does nothing", 10, "actions[101]:DialogueFireEvent(4, 0)", "", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mgr().OnReset();
    Mgr().PlayStage(c.stage);
    Calls();
    Run(c.script);
    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(Mgr().StageId(), c.currentAfter);
  }
}

// Step values group by value mod 100 in config order, and play from step 1 upward.
TEST_F(DialogueMgrTest, StepsGroupByValueModHundred) {
  Mgr().PlayStage(10);
  EXPECT_EQ(Calls(), "start 101, start 201");
  ASSERT_NE(Mgr().CurrentStage(), nullptr);
  const auto& steps = Mgr().CurrentStage()->Steps();
  ASSERT_EQ(steps.size(), 2u);
  std::vector<int> first, second;
  for (const auto& info : steps.at(1)->StepInfos()) first.push_back(info->step_index);
  for (const auto& info : steps.at(2)->StepInfos()) second.push_back(info->step_index);
  EXPECT_EQ(first, (std::vector<int>{101, 201}));
  EXPECT_EQ(second, (std::vector<int>{102}));
  EXPECT_EQ(Mgr().GetCurStepActionCount(), 2);
  // Actions are nodes "GL_DialogueCtrl" under the kept root "DialogueActionRoot".
  engine::GameObject* root = E().Find("DialogueActionRoot");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->ChildCount(), 2u);
  EXPECT_EQ(root->GetChild(0)->Name(), "GL_DialogueCtrl");
  Run("seen = actions[201].DStageID .. ' ' .. actions[201].DStepID .. ' ' .. actions[201].DoNotOperating");
  EXPECT_EQ(Global("seen"), "10 1 0");
}

// Values 100 and 200 make a step 0, which the stage never plays; PlayStage(0) changes nothing.
TEST_F(DialogueMgrTest, StepZeroAndStageZeroAreNeverPlayed) {
  Mgr().PlayStage(0);
  EXPECT_EQ(Mgr().GetCurStepActionCount(), -1);
  EXPECT_EQ(Calls(), "");
  Mgr().PlayStage(40);
  EXPECT_EQ(Calls(), "start 101");
  EXPECT_EQ(Mgr().CurrentStage()->Steps().count(0), 1u);
  Mgr().PlayStage(0);
  EXPECT_EQ(Mgr().StageId(), 40);
  Run("actions[101]:DialogueFireEvent(1, 0)");
  EXPECT_EQ(Calls(), "close, end 40 101");
}

// Without a stage the count answers -1; condition events outside 1..4 log the range error, inside do nothing.
TEST_F(DialogueMgrTest, ActionCountAndConditionEvents) {
  EXPECT_EQ(Mgr().GetCurStepActionCount(), -1);
  Mgr().FireEvent(eConditionType::CT_NONE, 0);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[Dialogue]Stage event out of range!"), 0);
  Mgr().PlayStage(10);
  for (int c = 1; c <= 4; ++c) Mgr().FireEvent(c, 0);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[Dialogue]Stage event out of range!"), 0);
  Run("Lumbra.LuaHelper.GetDialogueMgr():FireEvent(eConditionType.CT_NONE, 0)");
  Mgr().FireEvent(eConditionType::CT_COUNT, 0);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[Dialogue]Stage event out of range!"), 2);
}

// A script that plays another stage from inside a start callback leaves that stage current; the outer
// PlayStage must not put back the stage that has already ended.
TEST_F(DialogueMgrTest, StagePlayedFromAStartCallbackStaysCurrent) {
  Run("onStart[101] = function(a) a:DialogueFireEvent(3, 20) end");
  Mgr().PlayStage(50);
  EXPECT_EQ(Calls(), "start 101, close, end 50 101, start 501");
  EXPECT_EQ(Mgr().StageId(), 20);
  EXPECT_EQ(Mgr().GetCurStepActionCount(), 1);
  Run("actions[501]:DialogueFireEvent(1, 0)");
  EXPECT_EQ(Calls(), "close, end 20 501");
  EXPECT_EQ(Mgr().StageId(), 0);
}

// A stage without a row, or with a broken row, logs the load error and calls no script while it loads; it
// stays current without steps.
TEST_F(DialogueMgrTest, MissingAndBrokenStagesCallNothing) {
  Mgr().PlayStage(99);
  EXPECT_EQ(Calls(), "");
  EXPECT_EQ(Mgr().StageId(), 0);
  Mgr().ClearStage();
  Mgr().PlayStage(60);
  EXPECT_EQ(Calls(), "");
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "LoadDialogueCofig Error, _iIndex : 99"), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "LoadDialogueCofig Error, _iIndex : 60"), 1);
  EXPECT_EQ(Mgr().GetCurStepActionCount(), 0);
}

// Delayed events fire on the action's own timers and die with it; a delayed script call fires once.
TEST_F(DialogueMgrTest, DelayedEventsAndCalls) {
  Mgr().PlayStage(10);
  Calls();
  Run(R"(
    fired = 0
    actions[101]:DelayCallLuaFunction(0.2, function() fired = fired + 1 end)
    actions[201]:DialogueFireEvent(0.5, 1, 0)
    actions[101]:DialogueFireEvent(0.3, 0, 0)
  )");
  Steps(12, 0.025);  // 0.3 s
  EXPECT_EQ(Global("fired"), "1");
  EXPECT_EQ(Calls(), "");
  Steps(4, 0.025);  // 0.4 s: 101 removed itself at 0.3 s
  EXPECT_EQ(Mgr().GetCurStepActionCount(), 1);
  Steps(6, 0.025);
  EXPECT_EQ(Calls(), "end 10 201, start 102");
  // A released action's pending events never fire.
  Run("actions[102]:DialogueFireEvent(0.1, 2, 0); Lumbra.LuaHelper.GetDialogueMgr():PlayStage(30)");
  Calls();
  Steps(10, 0.025);
  EXPECT_EQ(Calls(), "");
  EXPECT_EQ(Global("fired"), "1");
}

}  // namespace

namespace {

// The developer scene plays once the frame is up, skipping ids outside [ActorIDMin, ActorIDMax) by moving
// the index, and its debug buttons answer clicks inside their rectangles (from the top-left corner).
class DialogueSceneTestTest : public testing_support::StoryFixture {};

TEST_F(DialogueSceneTestTest, PlaysThenButtonsStepTheIndex) {
  StartStory({{"normal/Unit", R"({"id": [5, 101, 102, 20000]})"}, {"normal/Pelto", R"({"id": [301]})"}});
  Run(R"(
    played = {}
    GL_DialogueCtrl = {}
    function GL_DialogueCtrl.CustomPlayStage(id, actor, x, y, scale, pelto, size, pos, ratio, cam, rot, aa)
      played[#played + 1] = id .. ":" .. actor .. ":" .. pelto .. ":" .. size.x .. ":" .. math.floor(cam.z * 100 + 0.5)
    end
  )");
  engine::Input input(E());
  GameManager::initialize = true;  // the scripts above are the started script host
  auto* scene = E().CreateObject("DialogueScene")->AddComponent<DialogueSceneTest>();
  scene->DialogueID = 7;
  Step();
  auto click = [&](float x, float yFromTop) {
    input.MouseMove({x, static_cast<float>(E().App().screenHeight) - yFromTop});
    input.MouseButton(0, true);
    Step();
    input.MouseButton(0, false);
    Step();
  };
  click(150, 200);  // Pre: not below 0
  click(350, 200);  // Next: 102
  click(350, 200);  // Next: 20000 is too high, back to 102
  click(150, 100);  // Reload
  click(50, 20);    // no button
  Run("out = table.concat(played, ' ')");
  EXPECT_EQ(Global("out"), "7:101:0:1200:265 7:101:0:1200:265 7:102:0:1200:265 7:102:0:1200:265 7:102:0:1200:265");
  EXPECT_EQ(scene->ActorIndex, 2);
  // A partner index beyond the table it reads (the cached unit table serves both) logs its range error.
  scene->PeltoMode = true;
  scene->PeltoIndex = 9;
  scene->Play();
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "LoadPeltoCofig Error:_index 9 out of range(4)!"), 1);
}

}  // namespace
