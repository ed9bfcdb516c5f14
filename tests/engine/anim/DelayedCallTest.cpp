#include "engine/anim/DelayedCall.h"

#include "engine/core/Engine.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

class DelayedCallTest : public testing_support::EngineFixture {};

// The delayed task runs once, on scaled time, and never after it was killed or its context object went.
TEST_F(DelayedCallTest, RunsOnceOnScaledTimeAndEndsWithItsContext) {
  engine::GameObject* host = E().CreateObject("host");
  int runs = 0, killed = 0, orphaned = 0;
  ASSERT_NE(engine::DelayedCall::After(*host, 0.5f, [&] { ++runs; }), nullptr);
  engine::DelayedCall::After(*host, 0.2f, [&] { ++killed; })->Kill();
  engine::GameObject* other = E().CreateObject("other");
  engine::DelayedCall::After(*other, 0.2f, [&] { ++orphaned; });
  EXPECT_EQ(engine::DelayedCall::After(*host, 0.1f, {}), nullptr);
  E().Destroy(other);
  Step(0.25);
  E().SetTimeScale(0);
  Step(1);  // frozen scaled time
  EXPECT_EQ(runs, 0);
  E().SetTimeScale(1);
  Step(0.3);
  Step(1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(killed + orphaned, 0);
  EXPECT_EQ(host->GetComponent<engine::DelayedCall>(), nullptr);
}

}  // namespace
