#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

class BezierCurve;

// A control point of a BezierCurve, on a child node of the curve's node, with two handles relative to the
// point in the point node's local space.
class BezierPoint : public engine::Component {
 public:
  enum class HandleStyle { Connected = 0, Broken = 1, None = 2 };

  HandleStyle handleStyle = HandleStyle::Connected;
  // World position at the last frame check.
  engine::Vector3 lastPosition{0.f};

  // The node's world and local position, read and written on the node.
  engine::Vector3 position() const;
  void setPosition(const engine::Vector3& value);
  engine::Vector3 localPosition() const;
  void setLocalPosition(const engine::Vector3& value);

  const engine::Vector3& direction() const { return _direction; }
  void setDirection(const engine::Vector3& value) { _direction = value; }

  // Setting a handle: the same value does nothing; a connected point mirrors it to the other handle, a
  // point of style None turns Broken; the curve's length is marked stale.
  const engine::Vector3& handle1() const { return _handle1; }
  void setHandle1(const engine::Vector3& value);
  const engine::Vector3& handle2() const { return _handle2; }
  void setHandle2(const engine::Vector3& value);
  // The handles as world positions (through the point node); setting one converts back.
  engine::Vector3 globalHandle1() const;
  void setGlobalHandle1(const engine::Vector3& value);
  engine::Vector3 globalHandle2() const;
  void setGlobalHandle2(const engine::Vector3& value);

  BezierCurve* curve() const;
  // Leaves the live curve it is on (marking that curve's length stale), then is appended to `value`.
  void setCurve(BezierCurve* value);

 protected:
  // A moved point marks its curve's length stale.
  void Update() override;

 private:
  void SetHandle(engine::Vector3& handle, engine::Vector3& other, const engine::Vector3& value);

  engine::Ref<BezierCurve> _curve;
  engine::Vector3 _direction{0.f};
  engine::Vector3 _handle1{0.f};
  engine::Vector3 _handle2{0.f};
};
