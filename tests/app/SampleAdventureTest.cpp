#include "engine/core/Log.h"
#include "tests/app/SampleRun.h"

#include <gtest/gtest.h>

namespace {

// Guards the sample adventure stage (scene group 6) on the loose content: the stage is entered with its two
// event nodes, the roaming NPC announces its target through the global event, and the monster sent to the
// player arrives as an area entry of its model's collider.
TEST(SampleAdventureTest, StageEntersItsNodesAndReportsTheMonster) {
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  testing_support::SampleRun run = testing_support::RunSampleContent(16, 1.0 / 30);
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
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
