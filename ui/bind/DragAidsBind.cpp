/*
 * Makes the drag helpers and the angle interval known to Lua. BindDragAids() is the entry point;
 * it registers the interval first and then the components, naming engine::Component as their base.
 * Pointers to members are bound directly in some places, and captureless lambdas adapt the rest.
 * The strings are the script interface, so a C++ rename must leave them as they are.
 */
#include "ui/bind/DragAidsBind.h"

#include "engine/script/Bind.h"
#include "engine/script/VectorValues.h"
#include "ui/AngleBounds.h"
#include "ui/AnimationCurveHelper.h"
#include "ui/MyDragObject.h"
#include "ui/SmoothTranslateSortObj.h"
#include "ui/bind/CurveValues.h"
#include "ui/bind/PointerEventValues.h"

#include <memory>

using engine::script::Class;

namespace {

// The interval as scripts make and hold it: a shared handle around the plain value. Its members are bound
// through the handle (the value is a base at an offset, which member pointers of the base would not reach
// cleanly).
class ScriptAngleBounds final : public engine::Object,
                                public std::enable_shared_from_this<ScriptAngleBounds>,
                                public AngleBounds {
 public:
  using AngleBounds::AngleBounds;
  // Gives the script name, the same as in the Class registration, not the C++ class name.
  const char* TypeName() const override { return "AngleBounds"; }
};

void BindAngleBounds(lua_State* L) {
  using A = ScriptAngleBounds;
  // Both constructors make a shared_ptr, which has to own the object before shared_from_this() can
  // work on it. A script passes either nothing or a min and a max. The unary plus turns each
  // lambda into a plain function pointer. center has no setter and is read-only for scripts, while
  // writing min or max runs the same SetMin() and SetMax() as the methods.
  Class<A>(L, "AngleBounds")
      .Constructor(engine::script::Overload(
          +[] { return std::make_shared<A>(); }, +[](float min, float max) { return std::make_shared<A>(min, max); }))
      .Method(
          "SetMinMax", +[](A& a, float min, float max) { a.SetMinMax(min, max); })
      .Method(
          "SetMin", +[](A& a, float min) { a.SetMin(min); })
      .Method(
          "SetMax", +[](A& a, float max) { a.SetMax(max); })
      .Method(
          "ToString", +[](A& a) { return a.ToString(); })
      .Property(
          "center", +[](A& a) { return a.center(); })
      .Property(
          "min", +[](A& a) { return a.min(); }, +[](A& a, float v) { a.SetMin(v); })
      .Property(
          "max", +[](A& a) { return a.max(); }, +[](A& a, float v) { a.SetMax(v); })
      .Property(
          "extents", +[](A& a) { return a.extents(); }, +[](A& a, float v) { a.SetExtents(v); })
      .Property(
          "size", +[](A& a) { return a.size(); }, +[](A& a, float v) { a.SetSize(v); });
}

}  // namespace

void BindDragAids(lua_State* L) {
  BindAngleBounds(L);
  using D = MyDragObject;
  // The pointer handlers receive the event by value, so each call works on an event object of its
  // own. The callbacks and their parameters are separate fields, so scripts assign them one by
  // one.
  Class<D, engine::Component>(L, "MyDragObject")
      .Method("OnEnable", &D::OnEnable)
      .Method(
          "OnBeginDrag", +[](D& d, engine::PointerEventData e) { d.OnBeginDrag(e); })
      .Method(
          "OnDrag", +[](D& d, engine::PointerEventData e) { d.OnDrag(e); })
      .Method(
          "OnEndDrag", +[](D& d, engine::PointerEventData e) { d.OnEndDrag(e); })
      .Method(
          "OnPointerUp", +[](D& d, engine::PointerEventData e) { d.OnPointerUp(e); })
      .Field("currPos", &D::currPos)
      .Field("DropGoBackTime", &D::DropGoBackTime)
      .Field("StartDragFunc", &D::StartDragFunc)
      .Field("StartFuncParam1", &D::StartFuncParam1)
      .Field("DestroyFunc", &D::DestroyFunc)
      .Field("DestroyFuncParam1", &D::DestroyFuncParam1)
      .Field("DestroyFuncParam2", &D::DestroyFuncParam2)
      .Field("DistanceFunc", &D::DistanceFunc)
      .Field("DistanceFuncParam1", &D::DistanceFuncParam1)
      .Field("DistanceFuncParam2", &D::DistanceFuncParam2)
      .Field("MouseUpFunc", &D::MouseUpFunc)
      .Field("MouseUpParam", &D::MouseUpParam)
      .Field("isTrigger", &D::isTrigger)
      .Field("DragUpFunc", &D::DragUpFunc);
  Class<AnimationCurveHelper, engine::Component>(L, "AnimationCurveHelper")
      .Method("SetAnimationCurveData", &AnimationCurveHelper::SetAnimationCurveData)
      .Method("OpenDebugMode", &AnimationCurveHelper::OpenDebugMode)
      .Field("positionCurve", &AnimationCurveHelper::positionCurve);
  Class<SmoothTranslateSortObj, engine::Component>(L, "SmoothTranslateSortObj")
      .Method("SmoothTranslateSort", &SmoothTranslateSortObj::SmoothTranslateSort);
}
