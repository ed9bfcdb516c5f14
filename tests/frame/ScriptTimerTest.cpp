#include "engine/script/LuaState.h"
#include "engine/storage/Files.h"
#include "frame/LuaHelper.h"
#include "frame/ModuleName.h"
#include "frame/NormalScriptTimer.h"
#include "frame/ScalableScriptTimer.h"
#include "frame/bind/LuaHelperBind.h"
#include "tests/support/FrameFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lumbra::LuaHelper;

// Records each firing as "n<point>@<unscaled step>" or "s<point>@<scaled step>".
class ScriptTimerTest : public testing_support::FrameFixture {
 protected:
  void SetUp() override {
    StartFrame();
    normal_ = &gm_->GetGameModule<NormalScriptTimer>(ModuleName::NormalTimer);
    scalable_ = &gm_->GetGameModule<ScalableScriptTimer>(ModuleName::ScalableTimer);
    LuaHelper::RegesiterTimerCallBack([this](uint64_t point, bool scalable) {
      fired_.push_back((scalable ? "s" : "n") + std::to_string(point) + "@" +
                       std::to_string(scalable ? gm_->CurScaledFrame : gm_->CurUnscaledFrame));
    });
  }
  void TearDown() override { ScriptTimer::RegisterOnTimeCallback(nullptr); }

  NormalScriptTimer* normal_ = nullptr;
  ScalableScriptTimer* scalable_ = nullptr;
  std::vector<std::string> fired_;
};

// Guards the counting: a logic frame every 3 fixed steps, points firing in the step that completes their
// logic frame (not before), each timer on its own kind of step and with its own flag.
TEST_F(ScriptTimerTest, PointsFireInTheStepThatCompletesTheirLogicFrame) {
  EXPECT_EQ(LuaHelper::RegisterNormalTimePoint(1), 1u);
  EXPECT_EQ(LuaHelper::RegisterScalableTimePoint(2), 2u);
  Step(1.0 / 60);
  Step(1.0 / 60);
  EXPECT_TRUE(fired_.empty());
  Step(1.0 / 60);
  EXPECT_EQ(fired_, (std::vector<std::string>{"n1@3"}));
  EXPECT_EQ(gm_->GetLogicFrame(), 1);
  EXPECT_EQ(gm_->GetBattleLogicFrame(), 1);
  Steps(3);
  EXPECT_EQ(fired_, (std::vector<std::string>{"n1@3", "s2@6"}));

  // A delay of 1 at logic frame 10 fires when frame 11 is counted, 3 steps later.
  Steps(12);
  ASSERT_EQ(gm_->GetLogicFrame(), 6);
  Steps(12);
  ASSERT_EQ(gm_->GetLogicFrame(), 10);
  EXPECT_EQ(LuaHelper::RegisterNormalTimePoint(1), 11u);
  Steps(2);
  EXPECT_EQ(fired_.size(), 2u);
  Step(1.0 / 60);
  EXPECT_EQ(fired_.back(), "n11@33");

  // A long frame runs several steps and counts several logic frames at once.
  LuaHelper::RegisterNormalTimePoint(2);
  Step(0.1);
  EXPECT_EQ(fired_.back(), "n13@39");
  EXPECT_EQ(gm_->GetLogicFrame(), 13);
}

// Guards the two clocks: with the time scale at 0 the scalable timer neither counts nor fires, the normal
// one goes on; the scalable one resumes with the scale.
TEST_F(ScriptTimerTest, TimeScaleZeroStopsTheScalableTimerOnly) {
  gm_->SetTimeScale(0);
  LuaHelper::RegisterNormalTimePoint(1);
  LuaHelper::RegisterScalableTimePoint(1);
  Steps(6);
  EXPECT_EQ(fired_, (std::vector<std::string>{"n1@3"}));
  EXPECT_EQ(gm_->GetBattleLogicFrame(), 0);
  EXPECT_EQ(gm_->GetLogicFrame(), 2);
  gm_->SetTimeScale(1);
  Steps(3);
  EXPECT_EQ(fired_.back(), "s1@3");
}

// Guards the registration rules: delay 0 fires at the next logic frame, a point registered twice fires
// once, a point the callback registers for now fires in the same pass, a negative sum never fires, and
// Reset drops every point while the counters go on.
TEST_F(ScriptTimerTest, RegistrationRulesAndReset) {
  EXPECT_EQ(LuaHelper::RegisterNormalTimePoint(0), 0u);
  LuaHelper::RegisterNormalTimePoint(1);
  LuaHelper::RegisterNormalTimePoint(1);
  EXPECT_EQ(LuaHelper::RegisterNormalTimePoint(-5), static_cast<uint64_t>(int64_t{-5}));
  Steps(3);
  EXPECT_EQ(fired_, (std::vector<std::string>{"n0@3", "n1@3"}));
  EXPECT_EQ(LuaHelper::RegisterNormalTimePoint(INT32_MAX), static_cast<uint64_t>(int64_t{INT32_MIN}));
  Steps(3);
  EXPECT_EQ(fired_.size(), 2u);
  EXPECT_EQ(normal_->TimePointCount(), 2u);

  fired_.clear();
  LuaHelper::RegesiterTimerCallBack([this](uint64_t point, bool) {
    fired_.push_back(std::to_string(point));
    if (point == 1) normal_->Register(2);
  });
  normal_->Register(1);
  Steps(3);
  EXPECT_EQ(fired_, (std::vector<std::string>{"1", "2"}));

  LuaHelper::RegisterNormalTimePoint(1);
  LuaHelper::RegisterScalableTimePoint(1);
  scalable_->Reset();
  normal_->Reset();
  EXPECT_EQ(normal_->TimePointCount(), 0u);
  Steps(3);
  EXPECT_EQ(fired_.size(), 2u);
  EXPECT_EQ(gm_->GetLogicFrame(), 4);
}

// Guards the removal order: a callback that registers the very point being fired (due now, or later)
// gets that registration fired instead of erased with the firing one; the same pass fires a due one.
TEST_F(ScriptTimerTest, PointRegisteredAgainByItsOwnCallbackFires) {
  int again = 2;
  LuaHelper::RegesiterTimerCallBack([&](uint64_t point, bool) {
    fired_.push_back(std::to_string(point));
    if (point == 1 && again-- > 0) normal_->Register(1);
    if (point == 1 && again == 0) normal_->Register(2);
  });
  normal_->Register(1);
  Steps(3);
  EXPECT_EQ(fired_, (std::vector<std::string>{"1", "1", "1"}));
  EXPECT_EQ(normal_->TimePointCount(), 1u);
  Steps(3);
  EXPECT_EQ(fired_.back(), "2");
  EXPECT_EQ(normal_->TimePointCount(), 0u);
}

// Guards a point falling due with no callback: dropped with a warning, not kept for later.
TEST_F(ScriptTimerTest, DuePointWithoutCallbackIsDropped) {
  ScriptTimer::RegisterOnTimeCallback(nullptr);
  LuaHelper::RegisterNormalTimePoint(1);
  Steps(3);
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "no callback"), 1);
  EXPECT_EQ(normal_->TimePointCount(), 0u);
}

// Guards the script face: the sample script registers points on both timers through Lumbra.LuaHelper
// with a callback on its own table, and logs each as it fires on its own timer.
TEST_F(ScriptTimerTest, SampleScriptLogsItsTimePoints) {
  engine::LuaState lua;
  lua.Start();
  BindLuaHelper(lua.L());
  const auto script = engine::Files::ReadText("tests/fixtures/lua/TimePoints.lua");
  ASSERT_TRUE(script);
  lua.DoString(*script, "TimePoints");
  lua.DoString("assert(TimePoints.normal == 1 and TimePoints.scalable == 2)");
  Steps(3);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "time point 1 fired on the normal timer"), 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "fired on the scalable timer"), 0);
  Steps(3);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "time point 2 fired on the scalable timer"), 1);
  lua.DoString("assert(#TimePoints.fired == 2 and TimePoints.fired[2] == 'scalable:2')");
  // The callback's table may also follow the function directly.
  lua.DoString(R"(
    LuaHelper = Lumbra.LuaHelper
    LuaHelper.RegesiterTimerCallBack(TimePoints.OnTime, TimePoints)
    LuaHelper.RegisterNormalTimePoint(0)
  )");
  Steps(3);
  lua.DoString("assert(#TimePoints.fired == 3 and TimePoints.fired[3]:find('^normal:'))");
}

}  // namespace
