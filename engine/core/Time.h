#pragma once

#include <cstdint>

namespace engine {

// The frame's time values, as of the frame being run.
struct TimeState {
  double deltaTime = 0;  // scaled: unscaled delta × time scale
  double unscaledDeltaTime = 0;
  double timeScale = 1;             // 0 stops scaled time
  double time = 0;                  // scaled seconds since start
  double unscaledTime = 0;          // unscaled seconds since start, summed from frame deltas
  double realtimeSinceStartup = 0;  // from the engine's clock, read at the start of the frame
  uint64_t frameCount = 0;          // frames begun, the current one included
};

}  // namespace engine
