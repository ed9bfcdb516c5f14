#include "engine/core/Log.h"
#include "tests/app/SampleRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The battle HUD sample, last of the development start's samples: its panel comes up over the fighter, the
// held stick shows in the axes the script logs each second, and the UI dump lists the HP bar and the
// count-down run down to 0.
TEST(SampleBattleHudTest, PanelShowsTheHudAndTheStickAxes) {
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  testing_support::SampleRun run = testing_support::RunSampleContent(37, 1.0 / 30, "content/input/sample-battle.txt");
  EXPECT_EQ(run.code, 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "UI_Sample_Battle_Panel: the HUD is up over"), 1);
  EXPECT_GE(log.Count(engine::LogLevel::Log, "UI_Sample_Battle_Panel: axes 1.00 0.00"), 1);
  EXPECT_GE(log.Count(engine::LogLevel::Log, "UI_Sample_Battle_Panel: axes 0.00 0.00"), 1);  // after the lift
  const std::string& dump = run.dump;
  EXPECT_NE(dump.find("HpBar"), std::string::npos) << dump;
  EXPECT_NE(dump.find("CountDown"), std::string::npos) << dump;
  EXPECT_NE(dump.find("text \"0\""), std::string::npos) << dump;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
