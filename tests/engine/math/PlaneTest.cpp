#include "engine/math/Plane.h"
#include "engine/math/Slerp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Plane;
using engine::Quaternion;
using engine::Ray;
using engine::Vector3;

void ExpectNear(const Vector3& got, const Vector3& want) {
  EXPECT_NEAR(glm::distance(got, want), 0.f, 1e-4f) << got.x << "," << got.y << "," << got.z;
}

// Guards the three-point plane the stage camera's view plane is made of: all three points lie on it, the
// projection drops exactly the normal's part, and a degenerate triple still gives a usable plane.
TEST(PlaneTest, ThroughThreePointsAndProjection) {
  Plane plane = Plane::From3Points(Vector3(0, 1, 0), Vector3(1, 1, 0), Vector3(0, 1, 1));
  for (Vector3 p : {Vector3(0, 1, 0), Vector3(1, 1, 0), Vector3(0, 1, 1)})
    EXPECT_NEAR(plane.GetDistanceToPoint(p), 0.f, 1e-6f);
  EXPECT_NEAR(std::fabs(plane.normal.y), 1.f, 1e-6f);
  ExpectNear(plane.ProjectVector(Vector3(2, 3, 4)), Vector3(2, 0, 4));
  Plane line = Plane::From3Points(Vector3(1, 0, 0), Vector3(2, 0, 0), Vector3(3, 0, 0));
  EXPECT_EQ(line.normal, Vector3(0, 0, 1));
  EXPECT_NEAR(line.GetDistanceToPoint(Vector3(1, 0, 0)), 0.f, 1e-6f);
}

// Guards the plane test the near-plane projection relies on: a hit in front of the origin, none behind or
// along the plane, and the signed distance from a plane through a point.
TEST(PlaneTest, RaysMeetThePlaneOnlyAhead) {
  Plane plane(Vector3(0, 0, 2), Vector3(0, 0, 5));
  EXPECT_EQ(plane.normal, Vector3(0, 0, 1));
  EXPECT_FLOAT_EQ(plane.GetDistanceToPoint(Vector3(3, 3, 7)), 2.f);
  EXPECT_TRUE(plane.GetSide(Vector3(0, 0, 6)));

  struct Case {
    Vector3 origin, direction;
    bool hit;
    float enter;
  } cases[] = {
      {{1, 2, 0}, {0, 0, 1}, true, 5.f},
      {{1, 2, 8}, {0, 0, 1}, false, -3.f},
      {{1, 2, 0}, {1, 0, 0}, false, 0.f},
  };
  for (const Case& c : cases) {
    float enter = 99;
    EXPECT_EQ(plane.Raycast(Ray{c.origin, c.direction}, enter), c.hit);
    EXPECT_NEAR(enter, c.enter, 1e-5f);
  }
}

// Guards the glide's interpolation: position vectors turn about the origin with a linearly changing length,
// and both kinds of slerp clamp their factor and take the shorter way.
TEST(SlerpTest, VectorsTurnAboutTheOriginAndRotationsTakeTheShortWay) {
  ExpectNear(engine::math::Slerp(Vector3(1, 0, 0), Vector3(0, 0, 3), 0.5f),
             Vector3(std::sqrt(0.5f), 0, std::sqrt(0.5f)) * 2.f);
  ExpectNear(engine::math::Slerp(Vector3(1, 0, 0), Vector3(0, 0, 3), 2.f), Vector3(0, 0, 3));
  ExpectNear(engine::math::Slerp(Vector3(0.f), Vector3(0, 0, 4), 0.25f), Vector3(0, 0, 1));
  Vector3 half = engine::math::Slerp(Vector3(2, 0, 0), Vector3(-2, 0, 0), 0.5f);
  EXPECT_NEAR(glm::length(half), 2.f, 1e-4f);
  EXPECT_NEAR(half.x, 0.f, 1e-4f);

  Quaternion a = engine::math::Euler({0, 10, 0}), b = engine::math::Euler({0, 90, 0});
  using Blend = Quaternion (*)(const Quaternion&, const Quaternion&, float);
  for (Blend blend : {Blend(engine::math::Slerp), Blend(engine::math::Lerp)}) {
    EXPECT_NEAR(engine::math::EulerAngles(blend(a, -b, 1.f)).y, 90.f, 1e-3f);
    EXPECT_NEAR(engine::math::EulerAngles(blend(a, b, -1.f)).y, 10.f, 1e-3f);
  }
  EXPECT_NEAR(engine::math::EulerAngles(engine::math::Slerp(a, -b, 0.5f)).y, 50.f, 1e-3f);
}

}  // namespace
