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

// The interval as scripts make and hold it: a shared handle around the plain value.
class ScriptAngleBounds final : public engine::Object,
                                public std::enable_shared_from_this<ScriptAngleBounds>,
                                public AngleBounds {
 public:
  using AngleBounds::AngleBounds;
  const char* TypeName() const override { return "AngleBounds"; }
};

void BindAngleBounds(lua_State* L) {
  using A = ScriptAngleBounds;
  Class<A>(L, "AngleBounds")
      .Constructor(engine::script::Overload(
          +[] { return std::make_shared<A>(); }, +[](float min, float max) { return std::make_shared<A>(min, max); }))
      .Method("SetMinMax", &AngleBounds::SetMinMax)
      .Method("SetMin", &AngleBounds::SetMin)
      .Method("SetMax", &AngleBounds::SetMax)
      .Method("ToString", &AngleBounds::ToString)
      .Property("center", &AngleBounds::center)
      .Property("min", &AngleBounds::min, &AngleBounds::SetMin)
      .Property("max", &AngleBounds::max, &AngleBounds::SetMax)
      .Property("extents", &AngleBounds::extents, &AngleBounds::SetExtents)
      .Property("size", &AngleBounds::size, &AngleBounds::SetSize);
}

}  // namespace

void BindDragAids(lua_State* L) {
  BindAngleBounds(L);
  using D = MyDragObject;
  Class<D, engine::Component>(L, "MyDragObject")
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
