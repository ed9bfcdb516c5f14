#include "ui/bind/ListBind.h"

#include "engine/canvas/ScrollRect.h"
#include "engine/script/Bind.h"
#include "ui/ReScrollRect.h"
#include "ui/bind/PointerEventValues.h"

using engine::script::Class;

namespace {

// Wraps a script function (or Delegate(fn, self)) into the callback type D.
template <class D>
D Wrap(D d) {
  return d;
}

void BindScrollRects(lua_State* L) {
  using engine::ScrollRect;
  Class<ScrollRect, engine::Component>(L, "ScrollRect")
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("inertia", &ScrollRect::inertia)
      .Field("elasticity", &ScrollRect::elasticity)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                &ScrollRect::SetHorizontalNormalizedPosition)
      .Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                &ScrollRect::SetVerticalNormalizedPosition)
      .Method("StopMovement", &ScrollRect::StopMovement);

  using R = ReScrollRect;
  Class<R, ScrollRect>(L, "ReScrollRect")
      .Method("OnBeginDrag", +[](R& r, engine::PointerEventData d) { r.OnBeginDrag(d); })
      .Method("OnEndDrag", +[](R& r, engine::PointerEventData d) { r.OnEndDrag(d); })
      .Method("OnDrag", +[](R& r, engine::PointerEventData d) { r.OnDrag(d); })
      .Method("OnPointerExit", +[](R& r, engine::PointerEventData d) { r.OnPointerExit(d); })
      .Field("OnPointerDown", &R::OnPointerDown)
      .Field("OnPointerDownWithParam", &R::OnPointerDownWithParam)
      .Field("OnPointerUp", &R::OnPointerUp)
      .Field("OnPointerUpWithParam", &R::OnPointerUpWithParam)
      .Field("OnPointerDrag", &R::OnPointerDrag)
      .Field("OnPointerDragWithParam", &R::OnPointerDragWithParam)
      .Field("OnExit", &R::OnExit)
      .Field("OnExitWithParam", &R::OnExitWithParam)
      .Static("OnScrollBeginDrag", &Wrap<R::OnScrollBeginDrag>)
      .Static("OnScrollBeginDragWithParam", &Wrap<R::OnScrollBeginDragWithParam>)
      .Static("OnScrollEndDrag", &Wrap<R::OnScrollEndDrag>)
      .Static("OnScrollEndDragWithParam", &Wrap<R::OnScrollEndDragWithParam>)
      .Static("OnScrollDrag", &Wrap<R::OnScrollDrag>)
      .Static("OnScrollDragWithParam", &Wrap<R::OnScrollDragWithParam>)
      .Static("OnScrollExit", &Wrap<R::OnScrollExit>)
      .Static("OnScrollExitWithParam", &Wrap<R::OnScrollExitWithParam>);
}

}  // namespace

void BindLists(lua_State* L) { BindScrollRects(L); }
