#include "ui/bind/DragAidsBind.h"

#include "engine/script/Bind.h"
#include "engine/script/VectorValues.h"
#include "ui/AnimationCurveHelper.h"
#include "ui/MyDragObject.h"
#include "ui/SmoothTranslateSortObj.h"
#include "ui/bind/PointerEventValues.h"

using engine::script::Class;

void BindDragAids(lua_State* L) {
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
      .Method("OpenDebugMode", &AnimationCurveHelper::OpenDebugMode);
  Class<SmoothTranslateSortObj, engine::Component>(L, "SmoothTranslateSortObj")
      .Method("SmoothTranslateSort", &SmoothTranslateSortObj::SmoothTranslateSort);
}
