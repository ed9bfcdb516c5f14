#pragma once

#include "tests/support/EngineFixture.h"

#include <functional>

namespace testing_support {

// Times that frames add up to exactly, with the frame time and the number of frames that completes them.
struct TweenEndCase {
  float seconds;
  double dt;
  int frames;
};
inline constexpr TweenEndCase kTweenEndCases[] = {
    {0.1f, 0.02, 5}, {2.f / 20, 0.02, 5}, {0.3f, 0.1, 3}, {1.f, 1.0 / 60, 60}, {0.5f, 0.1, 5}, {0.25f, 0.1, 3},
};

class TweenEndFixture : public EngineFixture {
 protected:
  // Steps frames of `dt` until `done` holds (at most 1,000); the number of frames it took, -1 when never.
  int FramesUntil(double dt, const std::function<bool()>& done) {
    for (int frame = 1; frame <= 1000; ++frame) {
      Step(dt);
      if (done()) return frame;
    }
    return -1;
  }
};

}  // namespace testing_support
