/*
 * Registers the scroll helper components and their enums with Lua, so scripts can configure them,
 * call their methods and hand them callbacks. Most entries bind a C++ member directly; small
 * lambdas stand in where a call needs adapting, such as starting a routine or passing on a drag
 * event. Drag events arrive as Lua tables and are turned into C++ structs by the Stack
 * specialisation in PointerEventValues.h, which must therefore be included before the bindings
 * that use it.
 */
#include "ui/bind/ScrollAidsBind.h"

#include "engine/canvas/GridLayoutGroup.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/script/Bind.h"
#include "ui/EnhancedScrollView.h"
#include "ui/EnhancedScrollView2D.h"
#include "ui/PageScrollTool.h"
#include "ui/PrefabHelper.h"
#include "ui/ScrollViewLayout.h"
#include "ui/bind/PointerEventValues.h"

using engine::script::Class;
using engine::script::Enum;

void BindScrollAids(lua_State* L) {
  using S = ScrollViewLayout;
  // LerpType is nested in the layout class but is given to scripts under its short name; its
  // values are what the lerpType field below holds.
  Enum<S::LerpType>(
      L, "LerpType",
      {{"Horizontal", S::LerpType::Horizontal}, {"Vertical", S::LerpType::Vertical}, {"Grid", S::LerpType::Grid}});
  // Reposition's result is handed to StartRoutine on the same component, so the script call starts
  // the work and returns nothing to wait on. The three drag handlers take the event by value: each
  // call converts the script's table into a new struct, and changes made to that struct do not
  // return to the table.
  Class<S, engine::Component>(L, "ScrollViewLayout")
      .Method("SetRefreshFunc", &S::SetRefreshFunc)
      .Method("LerpToIndex", &S::LerpToIndex)
      .Method("getClosestIndex", &S::getClosestIndex)
      .Method("Create", &S::Create)
      .Method("CreateWithGameobject", &S::CreateWithGameobject)
      .Method(
          "Reposition", +[](S& s) { s.StartRoutine(s.Reposition()); })
      .Method(
          "OnBeginDrag", +[](S& s, engine::PointerEventData d) { s.OnBeginDrag(d); })
      .Method(
          "OnDrag", +[](S& s, engine::PointerEventData d) { s.OnDrag(d); })
      .Method(
          "OnEndDrag", +[](S& s, engine::PointerEventData d) { s.OnEndDrag(d); })
      .Field("itemPrefab", &S::itemPrefab)
      .Field("LayoutParent", &S::LayoutParent)
      .Field("scroll", &S::scroll)
      .Field("anchorObject", &S::anchorObject)
      .Field("CanLerp", &S::CanLerp)
      .Field("lerpType", &S::lerpType)
      .Field("anchorIndex", &S::anchorIndex)
      .Field("currentSelectIndex", &S::currentSelectIndex)
      .Field("startDragFunc", &S::startDragFunc)
      .Field("onDraggingFunc", &S::onDraggingFunc);

  using P = PageScrollTool;
  Class<P, engine::Component>(L, "PageScrollTool")
      .Method("SetSelf", &P::SetSelf)
      .Method("InitPages", &P::InitPages)
      .Method("OnLeftClick", &P::OnLeftClick)
      .Method("OnRightClick", &P::OnRightClick)
      .Method("OnBottomClick", &P::OnBottomClick)
      .Method("SetSelectPage", &P::SetSelectPage)
      .Field("onInitBottomItemLua", &P::onInitBottomItemLua)
      .Field("OnShowBottomItemLua", &P::OnShowBottomItemLua);

  using G = engine::GridLayoutGroup;
  Class<G, engine::Component>(L, "GridLayoutGroup")
      .Field("constraintCount", &G::constraintCount)
      .Method("SetLayout", &G::SetLayout);
  using H = PrefabHelper;
  // Grid has a getter and no setter, so scripts read it through the method call, while hasGrid
  // beside it is bound as a plain field.
  Class<H, engine::Component>(L, "PrefabHelper")
      .Method("SetSelf", &H::SetSelf)
      .Method("CheckAndCreateObjs", &H::CheckAndCreateObjs)
      .Method("UpdateItem", &H::UpdateItem)
      .Method("ResetObjPos", &H::ResetObjPos)
      .Field("onInitializeItemLua", &H::onInitializeItemLua)
      .Field("hasGrid", &H::hasGrid)
      .Property(
          "Grid", +[](H& h) { return h.Grid(); });

  using C = EnhancedScrollView2D;
  Enum<C::ViewMoveType>(L, "ViewMoveType",
                        {{"Positive", C::ViewMoveType::Positive}, {"Negative", C::ViewMoveType::Negative}});
  Enum<C::ScrollDirType>(L, "ScrollDirType",
                         {{"Horizontal", C::ScrollDirType::Horizontal}, {"Vertical", C::ScrollDirType::Vertical}});
  // The two enums above belong to this class; ScrollDirType supplies the values of m_dirType.
  Class<C, engine::Component>(L, "EnhancedScrollView2D")
      .Method("SetSelf", &C::SetSelf)
      .Method("InitItems", &C::InitItems)
      .Method("OnButtonClicked", &C::OnButtonClicked)
      .Method("OnItemClicked", &C::OnItemClicked)
      .Method("GetMoveFlag", &C::GetMoveFlag)
      .Field("selectIndex", &C::selectIndex)
      .Field("onInitializeItemLua", &C::onInitializeItemLua)
      .Field("onItemSelectedLua", &C::onItemSelectedLua)
      .Field("shouldFilter", &C::shouldFilter)
      .Field("m_dirType", &C::m_dirType);

  using V = EnhancedScrollView;
  // Unlike the enums above, SlideType is declared outside the component class, so it needs no
  // class prefix here.
  Enum<SlideType>(
      L, "SlideType",
      {{"Left", SlideType::Left}, {"Right", SlideType::Right}, {"Up", SlideType::Up}, {"Down", SlideType::Down}});
  // CanSlide is the script name of the canSlide member. Its two lambdas read and write that member
  // directly, with no other work on assignment.
  Class<V, engine::Component>(L, "EnhancedScrollView")
      .Method("InitScroll", &V::InitScroll)
      .Method("StartSliding", &V::StartSliding)
      .Method("ShowColliders", &V::ShowColliders)
      .Method("HideColliders", &V::HideColliders)
      .Method("GetCenterObj", &V::GetCenterObj)
      .Method("SetPageGrayState", &V::SetPageGrayState)
      .Field("dragOffset", &V::dragOffset)
      .Field("playTime", &V::playTime)
      .Field("centerIndex", &V::centerIndex)
      .Field("CenterFunc", &V::CenterFunc)
      .Field("ClickFunc", &V::ClickFunc)
      .Property(
          "CanSlide", +[](V& v) { return v.canSlide; }, +[](V& v, bool on) { v.canSlide = on; });
}
