#include "engine/anim/FloatTween.h"
#include "engine/core/Engine.h"
#include "tests/engine/anim/TweenEndCases.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A float tween of the UI tween library that records whether its last step came.
class RecordedTween : public engine::FloatTween {
 public:
  bool finished = false;

 protected:
  void OnUpdate(float, bool isFinished) override { finished = isFinished; }
};

class UITweenEndTest : public testing_support::TweenEndFixture {};

// Guards the end of the UI tween library's tweens, their delay included: a delay and a duration that frames
// add up to end in the frame that completes them, not one frame later (a float comparison of the summed
// frame times ran them long).
TEST_F(UITweenEndTest, EndsInTheFrameThatCompletesDelayAndDuration) {
  for (const testing_support::TweenEndCase& c : testing_support::kTweenEndCases) {
    engine::GameObject* host = E().CreateObject("host");
    auto* tween = engine::FloatTween::Begin<RecordedTween>(*host, c.seconds, c.seconds);
    // Delay and duration end together, in the frame that completes their sum.
    const int frames = static_cast<int>(std::ceil(2 * c.seconds / c.dt - 1e-6));
    EXPECT_EQ(FramesUntil(c.dt, [&] { return tween->finished; }), frames) << c.seconds;
    E().Destroy(host);
  }
}

}  // namespace
