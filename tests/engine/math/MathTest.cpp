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
