#include "engine/math/Math.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

TEST(MathTest, EulerRoundTrip) {
  struct Case {
    Vector3 degrees;
  } cases[] = {{{0, 90, 0}}, {{30, 0, 0}}, {{0, 0, 45}}, {{10, 20, 30}}};
  for (const Case& c : cases) {
    Vector3 back = math::EulerAngles(math::Euler(c.degrees));
    EXPECT_NEAR(back.x, c.degrees.x, 1e-3);
    EXPECT_NEAR(back.y, c.degrees.y, 1e-3);
    EXPECT_NEAR(back.z, c.degrees.z, 1e-3);
  }
}

TEST(MathTest, LookRotationPointsForward) {
  Quaternion q = math::LookRotation({1, 0, 0});
  Vector3 f = q * Vector3(0, 0, 1);
  EXPECT_NEAR(f.x, 1.f, 1e-5);
  EXPECT_NEAR(f.z, 0.f, 1e-5);
}

// Guards the conventions the scene code is written for: left-handed and Y-up (a positive turn about y takes
// forward to the right, a positive turn about x pitches forward down), Euler angles applied z, then x, then
// y, read back in 0..360, and LookRotation keeping +x to the right of the view.
TEST(MathTest, EulerOrderHandednessAndLookRotationMatchHandComputedValues) {
  struct Case {
    const char* what;
    Quaternion rotation;
    Vector3 in;
    Vector3 out;
  } cases[] = {
      {"yaw right", math::Euler({0, 90, 0}), {0, 0, 1}, {1, 0, 0}},
      {"pitch down", math::Euler({90, 0, 0}), {0, 0, 1}, {0, -1, 0}},
      {"roll", math::Euler({0, 0, 90}), {1, 0, 0}, {0, 1, 0}},
      // x before y: forward pitched down stays down when turned about y (y first would give +x).
      {"x then y", math::Euler({90, 90, 0}), {0, 0, 1}, {0, -1, 0}},
      // z before y: +x rolled to +y stays there (y first would give -z).
      {"z then y", math::Euler({0, 90, 90}), {1, 0, 0}, {0, 1, 0}},
      {"look back: forward", math::LookRotation({0, 0, -1}), {0, 0, 1}, {0, 0, -1}},
      {"look back: right", math::LookRotation({0, 0, -1}), {1, 0, 0}, {-1, 0, 0}},
      {"look up: right", math::LookRotation({0, 1, 0}, {0, 0, -1}), {1, 0, 0}, {1, 0, 0}},
      {"look up: up", math::LookRotation({0, 1, 0}, {0, 0, -1}), {0, 1, 0}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    Vector3 got = c.rotation * c.in;
    EXPECT_NEAR(got.x, c.out.x, 1e-5) << c.what;
    EXPECT_NEAR(got.y, c.out.y, 1e-5) << c.what;
    EXPECT_NEAR(got.z, c.out.z, 1e-5) << c.what;
  }
  Quaternion yaw = math::Euler({0, 90, 0});
  EXPECT_NEAR(yaw.w, 0.70710678f, 1e-6);
  EXPECT_NEAR(yaw.y, 0.70710678f, 1e-6);
  EXPECT_NEAR(yaw.x, 0.f, 1e-6);
  Vector3 lookUp = math::EulerAngles(math::LookRotation({0, 1, 0}, {0, 0, -1}));
  EXPECT_NEAR(lookUp.x, 270.f, 1e-3);
  Vector3 negative = math::EulerAngles(math::Euler({-30, 0, 0}));
  EXPECT_NEAR(negative.x, 330.f, 1e-3);
}

// Normalising a zero (or near-zero) vector gives zero, not NaN.
TEST(MathTest, NormalizeOfZeroIsZero) {
  EXPECT_EQ(engine::math::Normalize(engine::Vector2(0.f)), engine::Vector2(0.f));
  EXPECT_EQ(engine::math::Normalize(engine::Vector3(1e-6f, 0, 0)), engine::Vector3(0.f));
  EXPECT_EQ(engine::math::Normalize(engine::Vector2(3, 4)), engine::Vector2(0.6f, 0.8f));
}

TEST(MathTest, RoundToIntHalvesToEven) {
  EXPECT_EQ(math::RoundToInt(2.5f), 2);
  EXPECT_EQ(math::RoundToInt(3.5f), 4);
  EXPECT_EQ(math::RoundToInt(-2.5f), -2);
}

TEST(MathTest, ColorFromHtml) {
  Color c;
  ASSERT_TRUE(Color::FromHtml("#FF000080", c));
  EXPECT_FLOAT_EQ(c.r, 1.f);
  EXPECT_NEAR(c.a, 128 / 255.f, 1e-6);
  EXPECT_FALSE(Color::FromHtml("#12", c));
  EXPECT_FALSE(Color::FromHtml("zzzzzz", c));
}

TEST(MathTest, RectContainsAndOverlaps) {
  Rect r{0, 0, 10, 10};
  EXPECT_TRUE(r.Contains({0, 0}));
  EXPECT_FALSE(r.Contains({10, 5}));
  EXPECT_TRUE(r.Overlaps({9, 9, 5, 5}));
  EXPECT_FALSE(r.Overlaps({10, 0, 5, 5}));
}

}  // namespace
