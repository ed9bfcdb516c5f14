#include "engine/core/Log.h"
#include "tests/app/SampleRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The sample panel after the town: it opens over the blurred snapshot mounted first under it, its count-down
// runs to its end, and the UI dump shows the background before the panel's frame and the count-down text.
TEST(SampleBlurTest, PanelOpensOverTheSnapshotWithItsCountDown) {
  engine::LogCapture log;
  engine::Logger::SetConsole(false);
  testing_support::SampleRun run = testing_support::RunSampleContent(30, 1.0 / 30);
  EXPECT_EQ(run.code, 0);
  EXPECT_TRUE(log.Contains("Game: panel UI_Sample_Blur_Panel is open over UI_BlurBackgroundShot(Clone)"));
  EXPECT_TRUE(log.Contains("UI_Sample_Blur_Panel: the count-down shows 00 : 00"));
  const std::string& dump = run.dump;
  size_t panel = dump.find("UI_Sample_Blur_Panel");
  ASSERT_NE(panel, std::string::npos) << dump;
  size_t background = dump.find("UI_BlurBackgroundShot(Clone)", panel);
  size_t frame = dump.find("Frame", panel);
  EXPECT_LT(background, frame) << dump;
  EXPECT_NE(dump.find("raw-image", background), std::string::npos);
  EXPECT_NE(dump.find("text \"00 : 00\"", panel), std::string::npos) << dump;
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
