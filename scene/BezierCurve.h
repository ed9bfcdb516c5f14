#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

#include <vector>

class BezierPoint;

// A Bezier path of control points (BezierPoint components on child nodes, two handles each), sampled by
// the share of its approximate length: 0 is the first point, 1 the last.
class BezierCurve : public engine::Component {
 public:
  int resolution = 30;  // samples per segment for the length
  engine::Color drawColor = engine::Color::White();
  bool EnableFieldOfViewFlag = true;
  float FrustrumSizeSlider = 0.5f;
  bool dirty = false;

  static constexpr float SplinePointSize = 0.021f;
  static constexpr float FrustrumSize = 0.3f;
  static constexpr float CornerSize = 0.01f;

  bool close() const { return _close; }
  void setClose(bool value) { _close = value; }
  // The approximate length, recomputed when dirty.
  float length();
  int pointCount() const { return static_cast<int>(points.size()); }
  // Null outside 0..count-1 (and for a destroyed point).
  BezierPoint* operator[](int index) const;
  bool TryGetPointByIndex(int index, BezierPoint*& pt) const;
  BezierPoint* lastPt() const;

  // The point at length share `t` and the direction interpolated there. Ends, a curve of length 0 or with
  // fewer than two points answer its first or last point; never NaN (zero without points).
  engine::Vector3 GetPointAt(float t, engine::Vector3& dir);
  // A new point node "Point_NN" (NN: the point count before it, two digits) under this node at `position`
  // (local to this node when `isLocal`), appended to this curve.
  BezierPoint* AddPointAt(const engine::Vector3& position, bool isLocal);
  void AddPoint(BezierPoint* p);
  // Takes `p` off this curve; the length is marked stale.
  void RemovePoint(BezierPoint* p);
  // Destroys every point's node (at the end of the frame during one) and forgets them.
  void ClearPoint();
  // Sets a valid index's position (local or world), then its two handles; nothing otherwise.
  void ModifyPoint(int index, const engine::Vector3& pos, const engine::Vector3& handle1,
                   const engine::Vector3& handle2, bool isLocal);
  void SetDirty() { dirty = true; }

  // The segment from p1 to p2 at `t`, with the directions interpolated; a missing point logs an error and the
  // other one (or zero) answers.
  static engine::Vector3 GetPoint(const BezierPoint* p1, const BezierPoint* p2, float t, engine::Vector3& dir);
  // The segment's length from resolution + 1 samples; 0 for a resolution below 1 or a missing point.
  static float ApproximateLength(const BezierPoint* p1, const BezierPoint* p2, int resolution);

 private:
  bool _close = false;
  float _length = 0;
  std::vector<engine::Ref<BezierPoint>> points;
};
