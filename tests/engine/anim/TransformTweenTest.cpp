#include "engine/anim/TransformTween.h"

#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Vector3;

class TransformTweenTest : public testing_support::EngineFixture {};

// Guards the world-position tween under a moved parent: it moves linearly in world space and completes once.
TEST_F(TransformTweenTest, PositionMovesLinearlyInTheWorld) {
  engine::GameObject* parent = E().CreateObject("parent");
  parent->GetTransform().SetLocalPosition({10, 0, 0});
  parent->GetTransform().SetLocalScale({2, 2, 2});
  engine::GameObject* node = E().CreateObject("node", parent);
  int done = 0;
  ASSERT_NE(engine::TweenPosition(*node, Vector3(10, 0, 4), 1.f, [&] { ++done; }), nullptr);
  Step(0.5);
  EXPECT_NEAR(glm::distance(node->GetTransform().Position(), Vector3(10, 0, 2)), 0.f, 1e-4f);
  Step(0.5);
  EXPECT_NEAR(glm::distance(node->GetTransform().Position(), Vector3(10, 0, 4)), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(node->GetTransform().LocalPosition(), Vector3(0, 0, 2)), 0.f, 1e-4f);
  EXPECT_EQ(done, 1);
}

// Guards the look tween's default ease: quartic in, so half the time covers 1/16 of a quarter turn; an ended
// tween removes itself from its object.
TEST_F(TransformTweenTest, LookRotationEasesInQuartically) {
  engine::GameObject* node = E().CreateObject("node");
  engine::Ref<engine::RotationTween> tween = engine::TweenLookRotation(*node, Vector3(1, 0, 0), 0.2f);
  ASSERT_NE(tween.Get(), nullptr);
  EXPECT_EQ(tween->GetEase(), engine::Tween::Ease::InQuart);
  Step(0.1);
  EXPECT_NEAR(node->GetTransform().EulerAngles().y, 90.f / 16.f, 0.05f);
  Step(0.1);
  EXPECT_NEAR(node->GetTransform().EulerAngles().y, 90.f, 0.05f);
  EXPECT_EQ(tween.Get(), nullptr);
}

// A routine waiting for a tween goes on in the frame the tween ends, also when it was killed; killing a
// target's tweens stops all of them without their completions and leaves other objects' tweens running.
TEST_F(TransformTweenTest, RoutinesWaitForTweensAndTargetsLoseTheirTweens) {
  engine::GameObject* node = E().CreateObject("node");
  engine::GameObject* other = E().CreateObject("other");
  int completions = 0, resumed = 0;
  engine::Vector3Tween* move = engine::TweenPosition(*node, Vector3(0, 0, 1), 0.5f, [&] { ++completions; });
  engine::RotationTween* turn = engine::TweenLookRotation(*node, Vector3(1, 0, 0), 1.f);
  engine::Vector3Tween* elsewhere = engine::TweenPosition(*other, Vector3(0, 0, 1), 1.f, [&] { ++completions; });
  auto waiter = [&resumed](engine::Tween* tween) -> engine::Routine {
    co_await engine::WaitForTween(tween);
    ++resumed;
  };
  engine::Component* host = E().CreateObject("host")->AddComponent<engine::Component>();
  host->StartRoutine(waiter(move));
  host->StartRoutine(waiter(turn));
  Step(0.25);
  EXPECT_EQ(resumed, 0);
  Step(0.25);
  EXPECT_EQ(resumed, 1);  // the move ended this frame
  EXPECT_EQ(completions, 1);

  EXPECT_EQ(engine::KillTweens(*node), 1);  // the turn; the move is over already
  Step(0.1);
  EXPECT_EQ(resumed, 2);
  EXPECT_TRUE(elsewhere->Running());
  Steps(6, 0.1);
  EXPECT_EQ(completions, 2);  // only the other object's move
  EXPECT_EQ(engine::KillTweens(*node), 0);
}

}  // namespace
