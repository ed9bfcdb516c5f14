#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

// An engine on a manual clock: Step(dt) advances the clock and runs one frame. Nothing sleeps. Its wall
// clock is `wall_` under a shift that replayed trips to the background move on (`shiftedWall_`).
class EngineFixture : public ::testing::Test {
 protected:
  EngineFixture() : engine_(std::make_unique<engine::Engine>(clock_, shiftedWall_)) {
    engine::Logger::SetConsole(false);
  }

  void Step(double dt = 1.0 / 60) {
    clock_.Advance(dt);
    engine_->Step(dt);
  }
  void Steps(int frames, double dt = 1.0 / 60) {
    for (int i = 0; i < frames; ++i) Step(dt);
  }
  engine::Engine& E() { return *engine_; }

  engine::ManualClock clock_;
  engine::ManualWallClock wall_;
  engine::ShiftedWallClock shiftedWall_{wall_};
  engine::LogCapture log_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
