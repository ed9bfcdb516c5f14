#include "tests/battle/TimelineFixture.h"

#include "engine/storage/Files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::TimelineFixture;
using Events = std::vector<std::string>;

class OrvoCmtTimeLineCtrlTest : public TimelineFixture {
 protected:
  OrvoCmtTimeLineCtrlTest() {
    owner_ = MakeActor("Mossling", {0, 0, 0}, 1, 1);
    target_ = MakeActor("Brambler", {0, 0, 10}, 2, 1);
  }
};

// Guards the frame of a command time: the single-precision product goes to the even frame at halves, and
// a changed rate counts from the next step.
TEST_F(OrvoCmtTimeLineCtrlTest, FramesRoundHalvesToEven) {
  const std::vector<std::pair<float, int>> cases = {{0.15f, 4}, {0.25f, 8}, {0.05f, 2}, {1.f, 30},
                                                    {0.5f, 15}, {0.1f, 3},  {0.f, 0}};
  for (auto [seconds, frame] : cases) EXPECT_EQ(OrvoCmtTimeLineCtrl::ToFrame(seconds), frame) << seconds;
  OrvoCmtTimeLineCtrl::FRAME_RATE = 60;
  EXPECT_EQ(OrvoCmtTimeLineCtrl::ToFrame(0.25f), 15);
}

// Guards the step passes: a timeline of length L runs L + 1 steps; stops come before starts in a step; a
// command starting at L starts and stops in that last step; an empty window never plays but is stopped at
// its end frame; the object is back in its pool before the completion function runs.
TEST_F(OrvoCmtTimeLineCtrlTest, LengthLRunsLPlusOneSteps) {
  AddTimeline("Skill_Steps", R"("Length": 3)",
              R"({"type": "TestProbe", "label": "a", "Start": 0, "End": 0.0667},
                 {"type": "TestProbe", "label": "b", "Start": 0.0667, "End": 1},
                 {"type": "TestProbe", "label": "c", "Start": 0.1, "End": 1},
                 {"type": "TestProbe", "label": "e", "Start": 0.0333, "End": 0.0333})");
  OrvoCmtTimeLineCtrl* ctrl = Play("Skill_Steps");
  ASSERT_NE(ctrl, nullptr);
  bool backInPool = false;
  int completions = 0;
  ctrl->CompleteCallFunc = [&] {
    ++completions;
    backInPool = !ctrl->GetGameObject().ActiveSelf();
  };
  EXPECT_EQ(events_, (Events{"a init", "b init", "c init", "e init", "a play 0"}));
  events_.clear();
  Passes(3);
  EXPECT_EQ(events_, (Events{"e stop 1", "a stop 2", "b play 2", "c play 3", "b stop 3", "c stop 3"}));
  EXPECT_FALSE(ctrl->IsPlaying());
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(backInPool);
  events_.clear();
  Passes(3);
  EXPECT_TRUE(events_.empty());
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

// Guards the modes: DUNGEON_MODE starts nothing inside Initialize and runs frame 0 at the next pass; a
// timeline of length 0 in DEFAULT_MODE ends inside Initialize (its pool has it back and no release error
// is logged), and a completion function set afterwards is not called.
TEST_F(OrvoCmtTimeLineCtrlTest, DungeonModeAndLengthZero) {
  AddTimeline("Skill_Walk", R"("Length": 2)", R"({"type": "TestProbe", "label": "a", "Start": 0, "End": 1})");
  OrvoCmtTimeLineCtrl* walk = Play("Skill_Walk", PlayTimeLineMode::DUNGEON_MODE);
  EXPECT_EQ(events_, (Events{"a init"}));
  EXPECT_EQ(walk->PlayMode(), PlayTimeLineMode::DUNGEON_MODE);
  Passes(1);
  EXPECT_EQ(events_, (Events{"a init", "a play 0"}));

  events_.clear();
  AddTimeline("Skill_Zero", R"("Length": 0)", R"({"type": "TestProbe", "label": "z", "Start": 0, "End": 1})");
  OrvoCmtTimeLineCtrl* zero = Play("Skill_Zero");
  int completions = 0;
  zero->CompleteCallFunc = [&] { ++completions; };
  EXPECT_EQ(events_, (Events{"z init", "z play 0", "z stop 0"}));
  EXPECT_FALSE(zero->GetGameObject().ActiveSelf());
  EXPECT_EQ(Pools().GetPool("Skill_Zero")->GetAvailableCount(), 1);
  Passes(2);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

// Guards the battle pause: a paused timeline neither advances nor starts commands, the playing commands
// hear the pause and the resume, and a timeline that cannot pause plays on.
TEST_F(OrvoCmtTimeLineCtrlTest, PauseFreezesTheSteps) {
  AddTimeline("Skill_Pause", R"("Length": 10)",
              R"({"type": "TestProbe", "label": "a", "Start": 0, "End": 1},
                 {"type": "TestProbe", "label": "b", "Start": 0.1, "End": 1})");
  AddTimeline("Skill_NoPause", R"("Length": 10, "IsCanPause": false)",
              R"({"type": "TestProbe", "label": "n", "Start": 0, "End": 1})");
  OrvoCmtTimeLineCtrl* ctrl = Play("Skill_Pause");
  OrvoCmtTimeLineCtrl* free = Play("Skill_NoPause");
  Passes(1);
  events_.clear();
  OrvoBattleEngine::Pause(true);
  Passes(5);
  EXPECT_EQ(ctrl->GetCurrentFrame(), 2);
  EXPECT_EQ(free->GetCurrentFrame(), 7);
  EXPECT_TRUE(ctrl->IsPaused());
  OrvoBattleEngine::Pause(false);
  Passes(2);
  EXPECT_EQ(events_, (Events{"a pause 1 2", "a pause 0 2", "b play 3"}));
  EXPECT_EQ(ctrl->GetCurrentFrame(), 4);
}

// Guards the loop range: frames LoopStart..LoopEnd repeat while looping is active (a command ending in the
// range is stopped and started again), StopLoop runs on to the end; entering at the loop start skips what
// lies before it and hides the playing commands.
TEST_F(OrvoCmtTimeLineCtrlTest, LoopsUntilStopLoop) {
  AddTimeline("Skill_Loop", R"("Length": 6, "IsLoop": true, "LoopStart": 2, "LoopEnd": 3)",
              R"({"type": "TestProbe", "label": "pre", "Start": 0, "End": 0.0667},
                 {"type": "TestProbe", "label": "in", "Start": 0.0667, "End": 0.1},
                 {"type": "TestProbe", "label": "long", "Start": 0, "End": 1})");
  OrvoCmtTimeLineCtrl* ctrl = Play("Skill_Loop");
  Passes(5);
  std::vector<int> frames;
  for (int i = 0; i < 3; ++i) {
    frames.push_back(ctrl->GetCurrentFrame());
    Passes(1);
  }
  EXPECT_EQ(frames, (std::vector<int>{2, 3, 2}));
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "in stop 3"), 3);
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "long play 0"), 1);
  ctrl->StopLoop();
  EXPECT_TRUE(ctrl->IsStopLoop());
  Passes(5);
  EXPECT_FALSE(ctrl->IsPlaying());

  events_.clear();
  ctrl = Play("Skill_Loop", PlayTimeLineMode::DEFAULT_MODE, true);
  EXPECT_EQ(events_, (Events{"pre init", "in init", "long init", "pre stop 2", "in play 2", "long play 2",
                             "in show 0 3", "long show 0 3"}));
}

// Guards the module: passes come every two scaled steps and catch up one per call when the count ran
// ahead; a duplicate registration runs twice and one removal takes one; an action removed during a pass
// still runs in it, one added during a pass does not.
TEST_F(OrvoCmtTimeLineCtrlTest, ModuleStepsEveryTwoScaledSteps) {
  TimelineModule module;
  TimelineModule::PrevFrame = 0;
  int a = 0, b = 0, c = 0;
  auto actionC = std::make_shared<const std::function<void()>>([&] { ++c; });
  TimelineModule::Action actionB;
  auto actionA = std::make_shared<const std::function<void()>>([&] {
    ++a;
    module.UnRegisterUpdate(actionB);
    module.RegisterUpdate(actionC);
  });
  actionB = std::make_shared<const std::function<void()>>([&] { ++b; });
  module.RegisterUpdate(actionA);
  module.RegisterUpdate(actionB);
  module.RegisterUpdate(actionB);
  module.RegisterUpdate(nullptr);
  module.OnScaledFixedUpdate(1);
  EXPECT_EQ(a, 0);
  module.OnScaledFixedUpdate(2);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 0);
  EXPECT_EQ(module.ActionCount(), 3u);  // A, one B, C
  module.UnRegisterUpdate(actionA);
  module.OnScaledFixedUpdate(10);  // ran ahead: one pass per call
  module.OnScaledFixedUpdate(10);
  EXPECT_EQ(TimelineModule::PrevFrame, 6u);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(c, 2);
}

// Guards a pooled controller's reuse: the completion function stays on the controller for its later plays
// until the caller replaces it (a script sets it once), and commands never keep the target of an earlier play.
TEST_F(OrvoCmtTimeLineCtrlTest, EachPlayStartsAfresh) {
  AddTimeline("Skill_Reuse", R"("Length": 2)", R"({"type": "TestProbe", "label": "a", "Start": 0, "End": 1})");
  int first = 0, second = 0;
  OrvoCmtTimeLineCtrl* ctrl = Play("Skill_Reuse");
  ctrl->CompleteCallFunc = [&] { ++first; };
  Passes(3);
  EXPECT_EQ(first, 1);
  auto* probe = ctrl->GetGameObject().GetComponent<testing_support::ProbeCommand>();
  EXPECT_EQ(probe->m_kTarget.Get(), target_);
  target_ = nullptr;
  OrvoCmtTimeLineCtrl* again = Play("Skill_Reuse");
  ASSERT_EQ(again, ctrl);
  Passes(3);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(probe->m_kTarget.Get(), nullptr);
  EXPECT_EQ(probe->m_kActor.Get(), owner_);
  EXPECT_EQ(again->TargetActor.Get(), nullptr);
  again->CompleteCallFunc = [&] { ++second; };
  ASSERT_EQ(Play("Skill_Reuse"), ctrl);
  ctrl->Stop(true);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
}

// Guards the failure paths: a command whose Init throws is logged in three lines and the ones after it
// stay uninitialised while the timeline plays on; a play without an owner logs the command base's error;
// an object without a controller is refused and given back to its pool; a missing template is logged.
TEST_F(OrvoCmtTimeLineCtrlTest, FailuresAreLoggedAndThePlayGoesOn) {
  AddTimeline("Skill_Throw", R"("Length": 2)",
              R"({"type": "TestProbe", "label": "a", "Start": 0, "End": 1, "throwOnInit": true},
                 {"type": "TestProbe", "label": "b", "Start": 0, "End": 1})");
  OrvoCmtTimeLineCtrl* ctrl = Play("Skill_Throw");
  EXPECT_EQ(events_, (Events{"a init", "a play 0", "b play -1"}));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[OrvoCmtTimeLineCtrl.Initialize]Skill_Throw error"), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "probe init failed"), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 3);
  EXPECT_TRUE(ctrl->IsPlaying());

  owner_ = nullptr;
  ctrl->Stop();
  Play("Skill_Throw");
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[OrvoCmtAnimation.Play]no OwnerActor on OrvoCmtTimeLineCtrl"), 1);

  auto bare = std::make_shared<engine::GameObjectTemplate>("Bare", nlohmann::json::parse(R"({"name": "Bare"})"));
  Pools().CreatePool("Bare", bare.get(), 1, false, OrvoBattleEngine::GetSkillRoot(), nullptr);
  EXPECT_EQ(Play("Bare"), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[PlayTimeLine]no OrvoCmtTimeLineCtrl:Bare"), 1);
  EXPECT_EQ(Pools().GetPool("Bare")->GetAvailableCount(), 1);
  EXPECT_EQ(Play("Skill_Missing"), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[PlayTimeLine]PlayTimeLine:kPool == null"), 1);
}

// Guards the stop: the battle's stop-all ends every playing timeline and forces nothing; a forced stop
// reaches the playing commands; a stop of a stopped timeline calls no completion again.
TEST_F(OrvoCmtTimeLineCtrlTest, StopAllAndForcedStop) {
  AddTimeline("Skill_Stop", R"("Length": 20)", R"({"type": "TestProbe", "label": "a", "Start": 0, "End": 1})");
  OrvoCmtTimeLineCtrl* first = Play("Skill_Stop");
  OrvoCmtTimeLineCtrl* second = Play("Skill_Stop");
  int completions = 0;
  first->CompleteCallFunc = [&] { ++completions; };
  events_.clear();
  OrvoBattleEngine::StopAllTimeLine();
  EXPECT_EQ(events_, (Events{"a stop 1", "a stop 1"}));
  EXPECT_FALSE(first->IsPlaying());
  EXPECT_FALSE(second->IsPlaying());
  first->Stop();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(OrvoBattleEngine::OnStop.Count(), 0u);

  events_.clear();
  OrvoCmtTimeLineCtrl* forced = Play("Skill_Stop");
  forced->Stop(true);
  EXPECT_EQ(events_, (Events{"a init", "a play 0", "a stop! 1"}));
}

// Guards the sample footstep timeline against content drift: it loops for as long as the walk lasts and ends
// only when the walker stops it. With its loop end at its length it ended after 0.67 s, mid-walk.
TEST_F(OrvoCmtTimeLineCtrlTest, TheSampleFootstepsLoopUntilStopped) {
  auto text = engine::Files::ReadText("content/bundles/sss_bheroaudio_move/SSS_BHeroAudio_Move.prefab");
  ASSERT_TRUE(text);
  templates_.push_back(
      std::make_shared<engine::GameObjectTemplate>("SSS_BHeroAudio_Move", nlohmann::json::parse(*text)));
  Pools().CreatePool("SSS_BHeroAudio_Move", templates_.back().get(), 1, false, OrvoBattleEngine::GetSkillRoot(),
                     nullptr);
  OrvoCmtTimeLineCtrl* steps = Play("SSS_BHeroAudio_Move", PlayTimeLineMode::DUNGEON_MODE);
  ASSERT_NE(steps, nullptr);
  Passes(90);  // three seconds of walking
  EXPECT_TRUE(steps->IsPlaying());
  steps->Stop(true);
  EXPECT_FALSE(steps->IsPlaying());
  EXPECT_FALSE(steps->GetGameObject().ActiveSelf());
}

// Guards the camera policy of a play: PLAY and SKIP stay, RANDOM becomes SKIP in most plays and stays
// RANDOM in the others.
TEST_F(OrvoCmtTimeLineCtrlTest, RandomCameraModeSkipsMostPlays) {
  AddTimeline("Skill_Cam", R"("Length": 0)", "{\"type\": \"TestProbe\"}");
  EXPECT_EQ(Play("Skill_Cam", PlayTimeLineMode::DEFAULT_MODE, false, CameraAnimMode::SKIP)->CameraMode(),
            CameraAnimMode::SKIP);
  EXPECT_EQ(Play("Skill_Cam")->CameraMode(), CameraAnimMode::PLAY);
  int random = 0, skip = 0;
  for (int i = 0; i < 400; ++i) {
    CameraAnimMode mode =
        Play("Skill_Cam", PlayTimeLineMode::DEFAULT_MODE, false, CameraAnimMode::RANDOM)->CameraMode();
    (mode == CameraAnimMode::RANDOM ? random : skip) += 1;
  }
  EXPECT_EQ(random + skip, 400);
  EXPECT_GT(random, 40);
  EXPECT_GT(skip, 250);
}

// Guards the template form: TimeLines positions with an empty entry, a position past the last command
// logged and left empty, the templates a timeline needs, and its duration.
TEST_F(OrvoCmtTimeLineCtrlTest, TemplateListsItsCommands) {
  AddTimeline("Skill_List", R"("Length": 45, "TimeLines": [1, null, 0, 7])", R"({"type": "TestProbe", "label": "a"})",
              R"([{"name": "part", "components": [{"type": "TestProbe", "label": "b"}]}])");
  OrvoCmtTimeLineCtrl* ctrl = Play("Skill_List", PlayTimeLineMode::DUNGEON_MODE);
  ASSERT_EQ(ctrl->TimeLines.size(), 4u);
  EXPECT_EQ(events_, (Events{"b init", "a init"}));
  EXPECT_EQ(ctrl->TimeLines[1].Get(), nullptr);
  EXPECT_EQ(ctrl->TimeLines[3].Get(), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "TimeLines entry 7 names no command"), 1);
  EXPECT_FLOAT_EQ(ctrl->PersistTime(), 1.5f);
  EXPECT_TRUE(ctrl->GetTimelineSubPrefabList().empty());
}

}  // namespace
