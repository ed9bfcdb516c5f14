#include "scene/bind/MapCameraBind.h"

#include "engine/script/VectorValues.h"

#include "engine/script/Bind.h"
#include "scene/BezierCurve.h"
#include "scene/BezierPoint.h"

#include <tuple>

using engine::Vector3;
using engine::script::Class;
using engine::script::Enum;

namespace {

void BindPaths(lua_State* L) {
  Class<BezierPoint, engine::Component>(L, "BezierPoint")
      .Field("handleStyle", &BezierPoint::handleStyle)
      .Property("position", &BezierPoint::position, &BezierPoint::setPosition)
      .Property("localPosition", &BezierPoint::localPosition, &BezierPoint::setLocalPosition)
      .Property("direction", &BezierPoint::direction, &BezierPoint::setDirection)
      .Property("handle1", &BezierPoint::handle1, &BezierPoint::setHandle1)
      .Property("handle2", &BezierPoint::handle2, &BezierPoint::setHandle2)
      .Property("globalHandle1", &BezierPoint::globalHandle1, &BezierPoint::setGlobalHandle1)
      .Property("globalHandle2", &BezierPoint::globalHandle2, &BezierPoint::setGlobalHandle2)
      .Property("curve", &BezierPoint::curve, &BezierPoint::setCurve);
  Enum<BezierPoint::HandleStyle>(L, "HandleStyle",
                                 {{"Connected", BezierPoint::HandleStyle::Connected},
                                  {"Broken", BezierPoint::HandleStyle::Broken},
                                  {"None", BezierPoint::HandleStyle::None}},
                                 "BezierPoint");
  Class<BezierCurve, engine::Component>(L, "BezierCurve")
      .Field("resolution", &BezierCurve::resolution)
      .Field("dirty", &BezierCurve::dirty)
      .Property("close", &BezierCurve::close, &BezierCurve::setClose)
      .Property("length", &BezierCurve::length)
      .Property("pointCount", &BezierCurve::pointCount)
      .Property("lastPt", &BezierCurve::lastPt)
      // The point and the direction there.
      .Method(
          "GetPointAt",
          +[](BezierCurve& c, float t) {
            Vector3 dir;
            Vector3 at = c.GetPointAt(t, dir);
            return std::make_tuple(at, dir);
          })
      .Method(
          "TryGetPointByIndex",
          +[](BezierCurve& c, int index) {
            BezierPoint* pt = nullptr;
            bool found = c.TryGetPointByIndex(index, pt);
            return std::make_tuple(found, pt);
          })
      .Method("AddPointAt", &BezierCurve::AddPointAt)
      .Method("AddPoint", &BezierCurve::AddPoint)
      .Method("ClearPoint", &BezierCurve::ClearPoint)
      .Method("ModifyPoint", &BezierCurve::ModifyPoint)
      .Method("SetDirty", &BezierCurve::SetDirty);
}

}  // namespace

void BindMapCameras(lua_State* L) { BindPaths(L); }
