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

// True once `elapsed`, a sum of frame times kept in double, reaches `duration`, a time in float seconds. The
// sum is compared at the duration's own precision: frames that add up to the duration reach it in the frame
// that completes it (five frames of 0.02 s end a 0.1 s wait, which a float sum, 0.099999994, would not).
inline bool ReachedDuration(double elapsed, float duration) { return static_cast<float>(elapsed) >= duration; }

}  // namespace engine
