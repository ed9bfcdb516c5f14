#include "engine/core/Log.h"
#include "tests/app/SampleRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Guards the sample walk scene on the loose content: the mesh is built from the scene's floor and wall, the
// doll walks round the wall into the gate area and stops near its point, and the UI dump lists its name
// bubble on the shared world-space canvas.
TEST(SampleWalkTest, DollWalksRoundTheWallWithItsName) {
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  // The run ends inside the walk's window, before the adventure stage takes the scene over.
  testing_support::SampleRun run = testing_support::RunSampleContent(12, 1.0 / 30);
  const std::string& dump = run.dump;
  EXPECT_EQ(run.code, 0);
  EXPECT_GE(log.Find("navigation: mesh of"), 0);
  EXPECT_GE(log.Find("DollWalkDemo: Walker walks from (-4.00, "), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "DollWalkDemo: start-move at (-3.99, "), 1);
  EXPECT_EQ(log.Count(engine::LogLevel::Log, "DollWalkDemo: entered Area_Gate"), 1);
  int stop = log.Find("DollWalkDemo: stop-move at (");
  ASSERT_GE(stop, 0);
  std::string text = log.Lines()[static_cast<size_t>(stop)].text;
  float x = 0, y = 0, z = 0;
  ASSERT_EQ(std::sscanf(text.c_str(), "DollWalkDemo: stop-move at (%f, %f, %f)", &x, &y, &z), 3) << text;
  EXPECT_NEAR(std::hypot(x - 4.f, z - 3.f), 0.5f, 0.2f) << text;
  EXPECT_NE(dump.find("Walker_doll_BubblePlayerName"), std::string::npos) << dump;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
