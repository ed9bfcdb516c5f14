#include "scene/BezierCurve.h"

#include "engine/core/GameObject.h"
#include "scene/BezierPoint.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::Vector3;
using Style = BezierPoint::HandleStyle;

void ExpectNear(const Vector3& got, const Vector3& want, const char* what = "") {
  EXPECT_NEAR(glm::distance(got, want), 0.f, 1e-3f) << what << " got " << got.x << "," << got.y << "," << got.z;
}

class BezierCurveTest : public testing_support::EngineFixture {
 protected:
  BezierCurve& Curve() {
    if (!curve_) curve_ = E().CreateObject("path")->AddComponent<BezierCurve>();
    return *curve_;
  }
  BezierPoint* Add(const Vector3& at, const Vector3& direction = Vector3(0.f)) {
    BezierPoint* p = Curve().AddPointAt(at, true);
    p->setDirection(direction);
    return p;
  }
  BezierCurve* curve_ = nullptr;
};

// Guards the straight segment and the ends: two points without handles give the midpoint and the mean
// direction at 0.5; t at or beyond either end gives that end, also on a closed curve.
TEST_F(BezierCurveTest, StraightSegmentAndEnds) {
  Add({0, 0, 0}, {1, 0, 0});
  Add({10, 0, 0}, {0, 1, 0});
  Vector3 dir;
  ExpectNear(Curve().GetPointAt(0.5f, dir), {5, 0, 0});
  ExpectNear(dir, {0.5f, 0.5f, 0});
  EXPECT_NEAR(Curve().length(), 10.f, 1e-4f);
  for (bool closed : {false, true}) {
    Curve().setClose(closed);
    Curve().SetDirty();
    for (float t : {0.f, -3.f}) {
      ExpectNear(Curve().GetPointAt(t, dir), {0, 0, 0}, "start");
      ExpectNear(dir, {1, 0, 0});
    }
    for (float t : {1.f, 7.f}) {
      ExpectNear(Curve().GetPointAt(t, dir), {10, 0, 0}, "end");
      ExpectNear(dir, {0, 1, 0});
    }
  }
  EXPECT_NEAR(Curve().length(), 20.f, 1e-4f);  // the closing segment counts
}

// Guards the handle rules: a connected point mirrors a set handle, a point of style None turns Broken, a
// broken point keeps its other handle, and a set handle (or a moved point) makes the length stale.
TEST_F(BezierCurveTest, HandleStylesAndStaleLength) {
  BezierPoint* a = Add({0, 0, 0});
  Add({0, 0, 10});
  EXPECT_NEAR(Curve().length(), 10.f, 1e-4f);
  a->setHandle1({1, 0, 0});
  EXPECT_EQ(a->handle2(), Vector3(-1, 0, 0));
  EXPECT_TRUE(Curve().dirty);
  a->setHandle2({0, 5, 0});  // the out handle now bends the segment
  EXPECT_GT(Curve().length(), 10.5f);

  a->handleStyle = Style::None;
  a->setHandle1({2, 0, 0});
  EXPECT_EQ(a->handleStyle, Style::Broken);
  EXPECT_EQ(a->handle2(), Vector3(0, 5, 0));
  a->setHandle2({0, 0, 0});
  EXPECT_NEAR(Curve().length(), 10.f, 1e-4f);

  Step(0);  // the points' first check takes their positions
  Curve().length();
  Curve()[1]->setLocalPosition({0, 0, 20});
  Step(0);
  EXPECT_TRUE(Curve().dirty);
  EXPECT_NEAR(Curve().length(), 20.f, 1e-4f);
}

// Guards the curved forms: a quadratic through one handle and a cubic through two follow the Bernstein
// weights, with world handles taken through the point nodes.
TEST_F(BezierCurveTest, QuadraticAndCubicSegments) {
  BezierPoint* a = Add({0, 0, 0});
  BezierPoint* b = Add({10, 0, 0});
  a->handleStyle = Style::Broken;
  b->handleStyle = Style::Broken;
  a->setHandle2({0, 4, 0});
  Vector3 dir;
  ExpectNear(BezierCurve::GetPoint(a, b, 0.5f, dir), {2.5f, 2, 0}, "quadratic");
  b->setHandle1({0, 4, 0});  // world (10, 4, 0)
  ExpectNear(BezierCurve::GetPoint(a, b, 0.5f, dir), {5, 3, 0}, "cubic");
  ExpectNear(BezierCurve::GetPoint(a, b, 2.f, dir), {10, 0, 0}, "clamped");
  Curve().GetTransform().SetPosition({0, 0, 100});
  ExpectNear(b->globalHandle1(), {10, 4, 100});
  b->setGlobalHandle1({10, 0, 101});
  EXPECT_EQ(b->handle1(), Vector3(0, 0, 1));
}

// Guards the point list: names count with two digits, indexes outside the list give none, and after
// ClearPoint new points are measured afresh.
TEST_F(BezierCurveTest, NamesIndexesAndClearing) {
  for (int i = 0; i < 11; ++i) Add({0, 0, static_cast<float>(i)});
  EXPECT_EQ(Curve()[0]->Name(), "Point_00");
  EXPECT_EQ(Curve()[10]->Name(), "Point_10");
  EXPECT_EQ(Curve().lastPt(), Curve()[10]);
  EXPECT_EQ(Curve()[11], nullptr);
  EXPECT_EQ(Curve()[-1], nullptr);
  BezierPoint* pt = Curve()[0];
  EXPECT_FALSE(Curve().TryGetPointByIndex(11, pt));
  EXPECT_EQ(pt, nullptr);
  EXPECT_NEAR(Curve().length(), 10.f, 1e-4f);

  Curve().ClearPoint();
  EXPECT_EQ(Curve().pointCount(), 0);
  EXPECT_EQ(Curve().lastPt(), nullptr);
  EXPECT_EQ(Curve().GetTransform().Owner().ChildCount(), 0u);
  Add({0, 0, 0});
  Add({0, 3, 4});
  EXPECT_EQ(Curve()[1]->Name(), "Point_01");
  EXPECT_NEAR(Curve().length(), 5.f, 1e-4f);

  Curve().ModifyPoint(1, {0, 0, 8}, {0, 0, 0}, {0, 0, 0}, false);
  EXPECT_NEAR(Curve().length(), 5.f, 1e-4f);  // a position set directly waits for the frame check
  Step(0);
  EXPECT_NEAR(Curve().length(), 8.f, 1e-4f);
}

// Guards the ends the sampling leaves open: a resolution of 0 measures nothing and answers the first
// point, t just below 1 on an open curve answers its last point, a curve of length 0 answers its first
// point, and a destroyed point is reported instead of read; nothing gives NaN.
TEST_F(BezierCurveTest, OpenEndsNeverGiveNaN) {
  Vector3 dir;
  ExpectNear(Curve().GetPointAt(0.5f, dir), {0, 0, 0}, "no points");
  Add({1, 1, 1}, {0, 0, 1});
  ExpectNear(Curve().GetPointAt(0.5f, dir), {1, 1, 1}, "one point");
  Add({1, 1, 1});
  ExpectNear(Curve().GetPointAt(0.5f, dir), {1, 1, 1}, "length 0");
  ExpectNear(dir, {0, 0, 1});

  Curve()[1]->setLocalPosition({1, 1, 11});
  Add({1, 1, 21});
  Curve().SetDirty();
  ExpectNear(Curve().GetPointAt(std::nextafter(1.f, 0.f), dir), {1, 1, 21}, "just below 1");
  ExpectNear(Curve().GetPointAt(std::numeric_limits<float>::quiet_NaN(), dir), {1, 1, 1}, "NaN");

  Curve().resolution = 0;
  Curve().SetDirty();
  EXPECT_EQ(Curve().length(), 0.f);
  ExpectNear(Curve().GetPointAt(0.5f, dir), {1, 1, 1}, "resolution 0");

  Curve().resolution = 30;
  Curve().SetDirty();
  E().DestroyImmediate(&Curve()[1]->GetGameObject());
  Vector3 got = Curve().GetPointAt(0.25f, dir);
  EXPECT_FALSE(std::isnan(got.x) || std::isnan(got.y) || std::isnan(got.z));
  EXPECT_GE(log_.Count(engine::LogLevel::Error, "== null"), 1);
}

// Guards moving a point between curves: it leaves the old one (whose length turns stale) and is appended.
TEST_F(BezierCurveTest, APointMovesBetweenCurves) {
  BezierPoint* a = Add({0, 0, 0});
  Add({0, 0, 10});
  auto* other = E().CreateObject("other")->AddComponent<BezierCurve>();
  EXPECT_NEAR(Curve().length(), 10.f, 1e-4f);
  a->setCurve(other);
  EXPECT_EQ(Curve().pointCount(), 1);
  EXPECT_EQ(Curve().length(), 0.f);
  EXPECT_EQ(other->pointCount(), 1);
  EXPECT_EQ(a->curve(), other);
}

}  // namespace
