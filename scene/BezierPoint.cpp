/*
 * Keeps a control point's position in its node's transform and its handles in that node's local
 * space. Both handle setters share SetHandle with the pair swapped, and the world-space setters
 * convert before calling them. Handle changes, moves seen by Update and a change of curve all mark
 * the curve's length stale.
 */
#include "scene/BezierPoint.h"

#include "engine/core/GameObject.h"
#include "scene/BezierCurve.h"

engine::Vector3 BezierPoint::position() const { return GetTransform().Position(); }
void BezierPoint::setPosition(const engine::Vector3& value) { GetTransform().SetPosition(value); }
engine::Vector3 BezierPoint::localPosition() const { return GetTransform().LocalPosition(); }
void BezierPoint::setLocalPosition(const engine::Vector3& value) { GetTransform().SetLocalPosition(value); }

void BezierPoint::SetHandle(engine::Vector3& handle, engine::Vector3& other, const engine::Vector3& value) {
  if (handle == value) return;
  handle = value;
  // Written directly instead of through SetHandle, so the mirror does not bounce back: (1,0,0)
  // makes the other (-1,0,0).
  if (handleStyle == HandleStyle::Connected) other = -value;
  else if (handleStyle == HandleStyle::None) handleStyle = HandleStyle::Broken;
  if (BezierCurve* owner = _curve.Get()) owner->SetDirty();
}

void BezierPoint::setHandle1(const engine::Vector3& value) { SetHandle(_handle1, _handle2, value); }
void BezierPoint::setHandle2(const engine::Vector3& value) { SetHandle(_handle2, _handle1, value); }
engine::Vector3 BezierPoint::globalHandle1() const { return GetTransform().TransformPoint(_handle1); }
void BezierPoint::setGlobalHandle1(const engine::Vector3& value) {
  setHandle1(GetTransform().InverseTransformPoint(value));
}
engine::Vector3 BezierPoint::globalHandle2() const { return GetTransform().TransformPoint(_handle2); }
void BezierPoint::setGlobalHandle2(const engine::Vector3& value) {
  setHandle2(GetTransform().InverseTransformPoint(value));
}

BezierCurve* BezierPoint::curve() const { return _curve.Get(); }

void BezierPoint::setCurve(BezierCurve* value) {
  // Leaving first keeps the point listed once; setting the same curve again moves it to the end.
  if (BezierCurve* old = _curve.Get()) old->RemovePoint(this);
  _curve = value;
  if (value) value->AddPoint(this);
}

void BezierPoint::Update() {
  BezierCurve* owner = _curve.Get();
  if (!owner) return;
  engine::Vector3 now = position();
  // lastPosition starts at zero, so a point first seen elsewhere counts as moved.
  if (now == lastPosition) return;
  owner->SetDirty();
  lastPosition = now;
}
