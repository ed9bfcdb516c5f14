/*
 * Measures and samples a path of control points, where a segment is a straight line, a quadratic
 * or a cubic depending on which handles are set. The length is cached, and the points raise the
 * dirty flag through SetDirty when they move or a handle changes. GetPointAt turns a share of that
 * length into a segment and a local parameter for GetPoint. Points join through
 * BezierPoint::setCurve, which calls back into AddPoint, so the list and the point's own reference
 * are set together.
 */
#include "scene/BezierCurve.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "scene/BezierPoint.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace {

// An exactly zero handle counts as not set, which is how GetPoint chooses the segment's degree.
bool IsSet(const engine::Vector3& handle) { return handle != engine::Vector3(0.f); }

}  // namespace

float BezierCurve::length() {
  if (!dirty) return _length;
  float sum = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i)
    sum += ApproximateLength(points[i].Get(), points[i + 1].Get(), resolution);
  if (_close && !points.empty()) sum += ApproximateLength(points.back().Get(), points.front().Get(), resolution);
  _length = sum;
  dirty = false;
  return _length;
}

BezierPoint* BezierCurve::operator[](int index) const {
  if (index < 0 || index >= pointCount()) return nullptr;
  return points[static_cast<size_t>(index)].Get();
}

bool BezierCurve::TryGetPointByIndex(int index, BezierPoint*& pt) const {
  pt = (*this)[index];
  return pt != nullptr;
}

BezierPoint* BezierCurve::lastPt() const { return points.empty() ? nullptr : points.back().Get(); }

engine::Vector3 BezierCurve::GetPoint(const BezierPoint* p1, const BezierPoint* p2, float t, engine::Vector3& dir) {
  if (!p1 || !p2) {
    engine::LogError(!p1 ? "p1 == null" : "p2 == null");
    const BezierPoint* present = p1 ? p1 : p2;
    dir = present ? present->direction() : engine::Vector3(0.f);
    return present ? present->position() : engine::Vector3(0.f);
  }
  dir = engine::math::Lerp(p1->direction(), p2->direction(), t);
  bool out = IsSet(p1->handle2()), in = IsSet(p2->handle1());
  engine::Vector3 a = p1->position(), d = p2->position();
  // Without handles t is not clamped, so 1.5 runs half a segment past p2; the curved cases below
  // stop at the ends.
  if (!out && !in) return a + (d - a) * t;
  t = engine::math::Clamp01(t);
  float u = 1.f - t;
  if (out && in) {
    engine::Vector3 b = p1->globalHandle2(), c = p2->globalHandle1();
    return a * (u * u * u) + b * (3.f * u * u * t) + c * (3.f * u * t * t) + d * (t * t * t);
  }
  engine::Vector3 b = out ? p1->globalHandle2() : p2->globalHandle1();
  return a * (u * u) + b * (2.f * u * t) + d * (t * t);
}

float BezierCurve::ApproximateLength(const BezierPoint* p1, const BezierPoint* p2, int resolution) {
  // A resolution of 0 has no sample step: the segment counts 0.
  if (resolution < 1) return 0;
  if (!p1 || !p2) {
    engine::LogError(!p1 ? "p1 == null" : "p2 == null");
    return 0;
  }
  float total = 0;
  engine::Vector3 dir, last = p1->position();
  for (int i = 0; i <= resolution; ++i) {
    engine::Vector3 now = GetPoint(p1, p2, static_cast<float>(i) / static_cast<float>(resolution), dir);
    // The sample at i 0 is p1 itself and adds nothing, so a resolution of 30 sums 30 chords.
    total += glm::distance(last, now);
    last = now;
  }
  return total;
}

engine::Vector3 BezierCurve::GetPointAt(float t, engine::Vector3& dir) {
  dir = engine::Vector3(0.f);
  if (points.empty()) return engine::Vector3(0.f);
  // NaN fails both end comparisons below and would reach the segment search.
  if (std::isnan(t)) t = 0;
  auto end = [&dir](const BezierPoint* p) {
    if (!p) {
      engine::LogError("p1 == null");
      return engine::Vector3(0.f);
    }
    dir = p->direction();
    return p->position();
  };
  if (t <= 0.f) return end(points.front().Get());
  if (t >= 1.f) return end(points.back().Get());
  float total_length = length();
  // The negated comparison also catches a NaN length, and no share is divided by zero.
  if (points.size() < 2 || !(total_length > 0.f) || !std::isfinite(total_length)) return end(points.front().Get());

  float total = 0, share = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    share = ApproximateLength(points[i].Get(), points[i + 1].Get(), resolution) / total_length;
    // With lengths 30 and 70, t 0.65 passes the first share of 0.3 and lands at (0.65 - 0.3) / 0.7
    // = 0.5 of the second. A segment of length 0 is passed over here, so the division below never
    // has a zero share.
    if (total + share <= t) {
      total += share;
      continue;
    }
    return GetPoint(points[i].Get(), points[i + 1].Get(), (t - total) / share, dir);
  }
  // No open segment took t: a closed curve goes on along its closing segment (with the last open share in
  // hand); on an open one t fell past the shares' sum by rounding, so the last segment's end answers.
  if (_close && share > 0.f) return GetPoint(points.back().Get(), points.front().Get(), (t - total) / share, dir);
  return GetPoint(points[points.size() - 2].Get(), points.back().Get(), 1.f, dir);
}

BezierPoint* BezierCurve::AddPointAt(const engine::Vector3& position, bool isLocal) {
  engine::GameObject* node = GetEngine().CreateObject(fmt::format("Point_{:02d}", points.size()), &GetGameObject());
  engine::Transform& pose = node->GetTransform();
  if (isLocal) pose.SetLocalPosition(position);
  else pose.SetPosition(position);
  pose.SetLocalRotation(engine::math::Identity());
  pose.SetLocalScale(engine::Vector3(1.f));
  auto* point = node->AddComponent<BezierPoint>();
  // Appends the point through AddPoint; adding it here as well would list it twice.
  point->setCurve(this);
  return point;
}

void BezierCurve::AddPoint(BezierPoint* p) {
  points.emplace_back(p);
  dirty = true;
}

void BezierCurve::RemovePoint(BezierPoint* p) {
  // Drops every entry of the point, and a null p drops the entries whose point is gone.
  std::erase_if(points, [p](const engine::Ref<BezierPoint>& r) { return r.Get() == p; });
  dirty = true;
}

void BezierCurve::ClearPoint() {
  for (const auto& p : points)
    if (BezierPoint* point = p.Get()) GetEngine().Destroy(&point->GetGameObject());
  points.clear();
}

void BezierCurve::ModifyPoint(int index, const engine::Vector3& pos, const engine::Vector3& handle1,
                              const engine::Vector3& handle2, bool isLocal) {
  BezierPoint* point = (*this)[index];
  if (!point) return;
  if (isLocal) point->setLocalPosition(pos);
  else point->setPosition(pos);
  point->setHandle1(handle1);
  // On a connected point this mirrors into handle 1: (1,0,0) then (0,2,0) leaves handle 1 at
  // (0,-2,0).
  point->setHandle2(handle2);
}
