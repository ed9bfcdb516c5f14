#include "engine/anim/DelayedCall.h"
#include "engine/anim/ValueTween.h"
#include "engine/core/Engine.h"
#include "tests/engine/anim/TweenEndCases.h"

#include <gtest/gtest.h>

namespace {

class TweenEndTest : public testing_support::TweenEndFixture {};

// Guards the end of the value tweens and the delayed calls: frames whose times add up to the duration end it
// in the frame that completes it. A float sum of five 0.02 s frames is 0.099999994, below 0.1, which made
// each run one frame long (an effect flight of 20 legs of 0.1 s took 2.4 s instead of 2 s at 50 frames a
// second).
TEST_F(TweenEndTest, EndsInTheFrameThatCompletesItsTime) {
  for (const testing_support::TweenEndCase& c : testing_support::kTweenEndCases) {
    engine::GameObject* host = E().CreateObject("host");
    bool tweenDone = false, callDone = false;
    float value = 0;
    engine::FloatTween::To(
        *host, [&] { return value; }, [&](const float& v) { value = v; }, 1.f, c.seconds, [&] { tweenDone = true; });
    EXPECT_EQ(FramesUntil(c.dt, [&] { return tweenDone; }), c.frames) << "value tween " << c.seconds;
    EXPECT_EQ(value, 1.f);
    engine::DelayedCall::After(*host, c.seconds, [&] { callDone = true; });
    EXPECT_EQ(FramesUntil(c.dt, [&] { return callDone; }), c.frames) << "delayed call " << c.seconds;
    E().Destroy(host);
  }
}

}  // namespace
