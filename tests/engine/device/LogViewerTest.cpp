#include "engine/canvas/CanvasDump.h"
#include "engine/core/Engine.h"
#include "engine/device/LogViewer.h"
#include "engine/input/Input.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::LogViewer;

class LogViewerTest : public testing_support::EngineFixture {
 protected:
  // The texts of the last GUI pass.
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const engine::GUILabel& l : engine_->GUILabels()) out.push_back(l.text);
    return out;
  }
  bool Shows(const std::string& text) const {
    for (const std::string& s : Shown())
      if (s == text) return true;
    return false;
  }

  LogViewer viewer_;
  engine::Input input_{E()};
};

// Guards the kept lines: every thread's lines, oldest first with their level, and only the most recent
// ones once more than the viewer keeps have come.
TEST_F(LogViewerTest, KeepsTheRecentLinesOfEveryThread) {
  engine::LogWarning("low fuel");
  std::thread([] { engine::LogError("from the worker"); }).join();
  std::vector<std::string> lines = viewer_.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "[warning] low fuel");
  EXPECT_EQ(lines[1], "[error] from the worker");
  for (size_t i = 0; i < LogViewer::kKeptLines + 5; ++i) engine::Log("line {}", i);
  lines = viewer_.Lines();
  ASSERT_EQ(lines.size(), LogViewer::kKeptLines);
  EXPECT_EQ(lines.front(), "[log] line 5");
  EXPECT_EQ(lines.back(), "[log] line " + std::to_string(LogViewer::kKeptLines + 4));
  EXPECT_EQ(LogViewer::Current(), &viewer_);
}

// Guards the GM mode as a player meets it: closed it draws nothing; opened, its overlay draws the newest
// lines that fit the screen (in the UI dump too) and stays across a scene load; a second open adds no
// second overlay; a tap beside its "Close" label keeps it, a tap on the label closes it.
TEST_F(LogViewerTest, OpenShowsTheNewestLinesUntilClosed) {
  E().App().screenWidth = 400;
  E().App().screenHeight = 200;  // room for 8 lines under the title
  for (int i = 0; i < 20; ++i) engine::Log("line {}", i);
  Step();
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(viewer_.IsOpen());

  viewer_.ShowForGM();
  viewer_.ShowForGM();
  EXPECT_TRUE(viewer_.IsOpen());
  Step();
  std::vector<std::string> shown = Shown();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "Close"), 1);
  EXPECT_TRUE(Shows("Log (GM): 20 lines"));
  EXPECT_TRUE(Shows("[log] line 19"));
  EXPECT_TRUE(Shows("[log] line 12"));
  EXPECT_FALSE(Shows("[log] line 11"));  // below the screen's edge
  EXPECT_NE(engine::DumpCanvases(E()).find("LogViewer label [10.0, 40.0, 380.0, 18.0] size 14"), std::string::npos);

  E().RegisterScene("Next", [](engine::Engine&, engine::Scene&) {});
  E().LoadScene("Next");
  Step();
  Step();
  EXPECT_TRUE(viewer_.IsOpen());
  EXPECT_TRUE(Shows("Close"));

  // Touches come from the bottom left: the label is at the top right, 10 to 40 down.
  auto tap = [&](float x, float yFromTop) {
    input_.TouchDown(0, {x, 200 - yFromTop});
    input_.TouchUp(0);
    Step();
    Step();
  };
  tap(200, 25);
  EXPECT_TRUE(viewer_.IsOpen());
  tap(340, 25);
  EXPECT_FALSE(viewer_.IsOpen());
  Step();
  EXPECT_TRUE(Shown().empty());

  viewer_.ShowForGM();
  Step();
  EXPECT_TRUE(Shows("Close"));
  viewer_.Close();
  Step();
  EXPECT_TRUE(Shown().empty());
}

}  // namespace
