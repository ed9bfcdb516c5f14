#include "engine/core/Log.h"
#include "tests/app/SampleRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Guards the sample town on the loose content: its population loads, a tap on the arena point in front of
// the ground reports the point, then the ground, then the end, the own player walks to the point and stops
// there, and the UI dump lists the name bubbles on the shared world-space canvas.
TEST(SampleTownTest, ATapOnAPointWalksThere) {
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  testing_support::SampleRun run = testing_support::RunSampleContent(26, 1.0 / 30, "content/input/sample-town.txt");
  EXPECT_EQ(run.code, 0);
  EXPECT_GE(log.Find("Game: scene group 5 is shown"), 0);
  for (const char* model : {"1001 (OwnPlayer)", "1001 (Pet)", "2002 (OtherPlayer)", "1 (Npc)"})
    EXPECT_GE(log.Find(std::string("Town: model loaded for ") + model), 0) << model;
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "Town: model loaded for"), 4);
  int at = 0;
  for (const char* line : {"Town: begin PointFunc at (", "on PF_Arena, id 4", "Town: begin Walk at (",
                           "on Floor, id -3", "Town: end", "Town: stop-move at PF_Arena"}) {
    int found = log.Find(line, at);
    EXPECT_GE(found, 0) << line;
    if (found >= 0) at = found;
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "Town: begin"), 2);
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "Town: stop-move"), 1);
  for (const char* bubble : {"OwnPlayer_doll_BubblePlayerName", "OtherPlayer_2002_doll_BubblePlayerName",
                             "Npc_1_doll_BubblePlayerName", "text \"Pim\""})
    EXPECT_NE(run.dump.find(bubble), std::string::npos) << bubble;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
