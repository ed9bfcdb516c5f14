#include "engine/input/AppBackground.h"

#include "engine/core/Engine.h"

#include <chrono>

namespace engine {

// The pause is noted after the components have heard it and the shift made before they hear the return, so
// what they measure away is never less than the time asked for.
void AppBackground::Pause() {
  engine_.SetPaused(true);
  pausedAt_ = clock_.UtcNow();
}

void AppBackground::Resume(double away) {
  using Duration = std::chrono::system_clock::duration;
  // A time away the clock's ticks cannot hold counts as the longest shift the clock takes.
  const double longest = std::chrono::duration<double>(ShiftedWallClock::kLongestShift).count();
  Duration wanted = away < longest ? std::chrono::duration_cast<Duration>(std::chrono::duration<double>(away))
                                   : ShiftedWallClock::kLongestShift;
  Duration passed = pausedAt_ ? clock_.UtcNow() - *pausedAt_ : Duration::zero();
  if (wanted > passed) clock_.Advance(wanted - passed);
  pausedAt_.reset();
  engine_.SetPaused(false);
}

}  // namespace engine
