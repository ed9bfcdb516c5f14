#include "engine/core/Log.h"
#include "tests/app/SampleRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Guards the sample adventure stage (scene group 6) on the loose content: the stage is entered with its two
// event nodes, the roaming NPC announces its target through the global event, the monster sent to the player
// arrives as an area entry of its model's collider; the input script's drag sends the player left through the
// gate, and the camera holds once the level's left end comes into view, short of the player's goal.
TEST(SampleAdventureTest, StageEntersItsNodesAndReportsTheMonster) {
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  testing_support::SampleRun run =
      testing_support::RunSampleContent(16, 1.0 / 30, "content/input/sample-adventure.txt");
  EXPECT_EQ(run.code, 0);
  int at = 0;
  for (const char* line :
       {"Game: scene group 6 is shown", "Adventure: area 1, clone 111", "Adventure: node 1 is in place",
        "Adventure: node 1 comes to the player: true", "Adventure: entered Collider"}) {
    int found = log.Find(line, at);
    EXPECT_GE(found, 0) << line;
    if (found >= 0) at = found + 1;
  }
  EXPECT_GE(log.Find("Adventure: node 2 walks to ("), 0);
  int drag = log.Find("Adventure: a drag from (");
  EXPECT_GE(drag, 0);
  EXPECT_GT(log.Find("Adventure: entered Area_Gate", drag), drag);
  int hold = log.Find("Adventure: the camera holds at the left end at x ");
  ASSERT_GT(hold, drag);
  float x = 0;
  std::string text = log.Lines()[static_cast<size_t>(hold)].text;
  ASSERT_EQ(std::sscanf(text.c_str(), "Adventure: the camera holds at the left end at x %f", &x), 1) << text;
  // The left end (x -24) comes into view about 18 units from the camera; the player heads for x -23.
  EXPECT_LT(x, -4.f) << text;
  EXPECT_GT(x, -9.f) << text;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
