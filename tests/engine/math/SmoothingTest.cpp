#include "engine/math/Smoothing.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// With the smooth time equal to the frame time a step keeps 3/6.8 of the offset at any frame rate; a wrong
// polynomial or a velocity kept in the wrong unit changes both figures.
TEST(SmoothingTest, StepWithSmoothTimeOfOneFrame) {
  for (float dt : {1.f / 30, 1.f / 60, 0.1f}) {
    Vector3 v{0.f};
    Vector3 out = math::SmoothDamp(Vector3(100, -50, 7), Vector3(0.f), v, dt, dt);
    EXPECT_NEAR(out.x, 100 * 3 / 6.8f, 1e-3);
    EXPECT_NEAR(out.y, -50 * 3 / 6.8f, 1e-3);
    EXPECT_NEAR(out.z, 7 * 3 / 6.8f, 1e-3);
    EXPECT_NEAR(glm::length(v), 4 * glm::length(Vector3(100, -50, 7)) / (6.8f * dt), 1e-2);
    float fv = 0;
    EXPECT_NEAR(math::SmoothDamp(10.f, 0.f, fv, dt, dt), 10 * 3 / 6.8f, 1e-4);
    EXPECT_NEAR(fv, -40 / (6.8f * dt), 1e-2);
  }
}

// A large carried velocity would pass the target: the step must land on it and stop, not overshoot.
TEST(SmoothingTest, OvershootLandsOnTarget) {
  float v = -1000;
  EXPECT_EQ(math::SmoothDamp(1.f, 0.f, v, 0.1f, 0.1f), 0.f);
  EXPECT_EQ(v, 0.f);
  Vector2 v2{-1000.f, 0.f};
  Vector2 out = math::SmoothDamp(Vector2(1, 0), Vector2(0.f), v2, 0.1f, 0.1f);
  EXPECT_EQ(out, Vector2(0.f));
  EXPECT_EQ(v2, Vector2(0.f));
}

// A zero smooth time must not divide by zero.
TEST(SmoothingTest, ZeroSmoothTimeIsRaised) {
  float v = 0;
  float out = math::SmoothDamp(1.f, 0.f, v, 0.f, 1.f / 60);
  EXPECT_TRUE(std::isfinite(out));
  EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
