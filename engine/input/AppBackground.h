#pragma once

#include "engine/core/Clock.h"

#include <optional>

namespace engine {

class Engine;

// The app's trips to the background as a replay makes them (an input script's pause and resume): Pause
// tells the engine's components that the app went to the background; Resume moves `clock` on so that
// `away` seconds of wall-clock time lie between the pause and the resume (by `away` when no pause came
// before; never backwards, and never past the clock's longest shift), then tells them the app came back.
// The frames go on meanwhile.
class AppBackground {
 public:
  AppBackground(Engine& engine, ShiftedWallClock& clock) : engine_(engine), clock_(clock) {}
  void Pause();
  void Resume(double away);

 private:
  Engine& engine_;
  ShiftedWallClock& clock_;
  std::optional<WallClock::TimePoint> pausedAt_;
};

}  // namespace engine
