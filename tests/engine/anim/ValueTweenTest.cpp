#include "engine/anim/ValueTween.h"

#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector3;

class ValueTweenTest : public testing_support::EngineFixture {};

// Guards the tween's time base and end: it starts from the value read when made, moves linearly with scaled
// frame time, lands exactly on the target and completes once, then leaves its host.
TEST_F(ValueTweenTest, MovesLinearlyAndCompletesOnce) {
  engine::GameObject* host = E().CreateObject("host");
  float speed = 1;
  int done = 0;
  auto* tween = engine::FloatTween::To(
      *host, [&] { return speed; }, [&](const float& v) { speed = v; }, 10.f, 1.f, [&] { ++done; });
  ASSERT_NE(tween, nullptr);
  speed = 3;   // the start was read already
  Step(0.25);  // the tween's first update
  EXPECT_FLOAT_EQ(speed, 1.f + 9.f * 0.25f);
  Step(0.5);
  EXPECT_FLOAT_EQ(speed, 1.f + 9.f * 0.75f);
  Step(0.5);
  EXPECT_EQ(speed, 10.f);
  EXPECT_EQ(done, 1);
  Step(0.5);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(host->GetComponent<engine::FloatTween>(), nullptr);
}

// Guards vector tweens, a zero time that lands at once, a killed tween that never completes, and a
// tween that ends with its host object.
TEST_F(ValueTweenTest, VectorsZeroTimesKillsAndHosts) {
  engine::GameObject* host = E().CreateObject("host");
  Vector3 offset(0.f);
  int done = 0;
  auto get = [&] { return offset; };
  auto set = [&](const Vector3& v) { offset = v; };
  engine::Vector3Tween::To(*host, get, set, Vector3(2, 0, 4), 0.f, [&] { ++done; });
  Step(0.1);
  EXPECT_EQ(offset, Vector3(2, 0, 4));
  EXPECT_EQ(done, 1);

  auto* killed = engine::Vector3Tween::To(*host, get, set, Vector3(0.f), 1.f, [&] { ++done; });
  Step(0.5);
  EXPECT_EQ(offset, Vector3(1, 0, 2));
  killed->Kill();
  Steps(3, 0.5);
  EXPECT_EQ(offset, Vector3(1, 0, 2));
  EXPECT_EQ(done, 1);

  engine::Vector3Tween::To(*host, get, set, Vector3(9.f), 1.f, [&] { ++done; });
  E().Destroy(host);
  Steps(3, 0.5);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(engine::Vector3Tween::To(*E().CreateObject("other"), nullptr, set, Vector3(1.f), 1.f), nullptr);
}

}  // namespace
