#include "engine/core/Engine.h"
#include "engine/core/SceneFile.h"
#include "services/Clock.h"
#include "services/ServicesComponentTypes.h"
#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

namespace {

class ClockTest : public testing_support::EngineFixture {};

// Guards the debug clock placed by a scene file: every GUI pass draws the game time (scaled, since the
// start) with two decimals at (10, 10), 300 x 50, in size 30 cyan; without a GUI pass it draws nothing.
TEST_F(ClockTest, DrawsTheGameTimeWithTwoDecimals) {
  RegisterServicesComponentTypes();
  ASSERT_TRUE(engine::SceneFile::Build(
      E(), nlohmann::json::parse(R"({"objects": [{"name": "DebugClock", "components": [{"type": "Clock"}]}]})")));
  ASSERT_NE(E().Find("DebugClock")->GetComponent<Clock>(), nullptr);
  EXPECT_TRUE(E().GUILabels().empty());
  Steps(60, 1.0 / 60);
  E().SetTimeScale(0.5);
  Steps(30, 1.0 / 60);
  ASSERT_EQ(E().GUILabels().size(), 1u);
  const engine::GUILabel& label = E().GUILabels()[0];
  EXPECT_EQ(label.text, "1.25");
  EXPECT_EQ(label.owner, "DebugClock");
  EXPECT_EQ(label.position, (engine::Rect{10, 10, 300, 50}));
  EXPECT_EQ(label.style.FontSize(), 30);
  EXPECT_EQ(label.style.textColor, (engine::Color{0, 1, 1, 1}));
}

}  // namespace
