/*
 * Builds two engines on shared clocks and ends them in both orders, checking Engine::Current() as
 * each one goes.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Engines that end in any order never leave Current() pointing at one that has ended.
TEST(EngineLifetimeTest, CurrentIsTheLatestLiveEngineWhateverOrderTheyEnd) {
  engine::ManualClock clock;
  engine::ManualWallClock wall;
  auto first = std::make_unique<engine::Engine>(clock, wall);
  auto second = std::make_unique<engine::Engine>(clock, wall);
  EXPECT_EQ(engine::Engine::Current(), second.get());
  engine::Engine* kept = second.get();
  // Ending the older engine must not clear or move Current(), which already points at the newer
  // one.
  first.reset();
  EXPECT_EQ(engine::Engine::Current(), kept);
  second.reset();
  EXPECT_EQ(engine::Engine::Current(), nullptr);

  first = std::make_unique<engine::Engine>(clock, wall);
  second = std::make_unique<engine::Engine>(clock, wall);
  // The reverse order: Current() has to fall back to the older engine, still alive.
  second.reset();
  EXPECT_EQ(engine::Engine::Current(), first.get());
  first.reset();
  EXPECT_EQ(engine::Engine::Current(), nullptr);
}

}  // namespace
