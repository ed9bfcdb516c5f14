#include "app/GameWiring.h"
#include "tests/battle/TimelineFixture.h"

#include <gtest/gtest.h>

namespace {

// The walkers' view of the battle stage's timelines over a real timeline module.
class BattleActorEffectsTest : public testing_support::TimelineFixture {
 protected:
  BattleActorEffectsTest() {
    walker_ = MakeActor("Walker", {0, 0, 0}, 1, 1);
    other_ = MakeActor("Other", {2, 0, 0}, 1, 2);
  }
  engine::GameObject* Of(OrvoActorCtrl* actor) { return &actor->GetGameObject(); }

  BattleActorEffects effects_;
  OrvoActorCtrl* walker_ = nullptr;
  OrvoActorCtrl* other_ = nullptr;
};

// Guards the walker's footstep test: a timeline plays for the caster it was started for until it ends, and the
// same pooled object playing again for another caster is not the first caster's.
TEST_F(BattleActorEffectsTest, ATimelinePlaysForItsCasterUntilItEnds) {
  AddTimeline("Steps", R"("Length": 3)", "{\"type\": \"TestProbe\", \"label\": \"s\", \"Start\": 0, \"End\": 1}");
  GameBase::PoolCtrl* steps = effects_.PlayDungeonTimeLine("Steps", Of(walker_), Of(walker_));
  ASSERT_NE(steps, nullptr);
  EXPECT_TRUE(effects_.IsTimeLinePlaying(steps, Of(walker_)));
  EXPECT_FALSE(effects_.IsTimeLinePlaying(steps, Of(other_)));
  Passes(5);
  EXPECT_FALSE(effects_.IsTimeLinePlaying(steps, Of(walker_)));
  GameBase::PoolCtrl* again = effects_.PlayDungeonTimeLine("Steps", Of(other_), Of(other_));
  ASSERT_EQ(again, steps);  // the pool's one object
  EXPECT_FALSE(effects_.IsTimeLinePlaying(again, Of(walker_)));
  EXPECT_TRUE(effects_.IsTimeLinePlaying(again, Of(other_)));
  effects_.StopTimeLine(again, true);
  EXPECT_FALSE(effects_.IsTimeLinePlaying(again, Of(other_)));
  EXPECT_FALSE(effects_.IsTimeLinePlaying(nullptr, Of(other_)));
}

}  // namespace
