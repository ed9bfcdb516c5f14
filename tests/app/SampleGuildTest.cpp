#include "engine/core/Log.h"
#include "tests/app/SampleRun.h"

#include <gtest/gtest.h>

namespace {

// Guards the sample guild on the loose content: once the blurred-background panel after the town has closed (about
// 31.1 s) it opens with its three members, both robots set off across the hall, and a tap through the own player in
// front of the back wall reports the wall.
TEST(SampleGuildTest, RobotsWanderAndATapReportsTheFarthestHit) {
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  testing_support::SampleRun run = testing_support::RunSampleContent(34, 1.0 / 30, "content/input/sample-guild.txt");
  EXPECT_EQ(run.code, 0);
  const int closed = log.Find("UI_Sample_Blur_Panel: closed");
  EXPECT_GE(closed, 0);
  EXPECT_LT(closed, log.Find("Game: scene group 7 is shown"));
  EXPECT_GE(log.Find("Guild: robot 101 walks to point 2: true"), 0);
  EXPECT_GE(log.Find("Guild: robot 102 walks to point 1: true"), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "Guild: tapped Guild_Wall"), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "Guild: tapped"), 1);
  EXPECT_NE(run.dump.find("OtherPlayer_101_doll_BubblePlayerName"), std::string::npos);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
