/*
 * Exposes the engine's scroll rectangle and a set of list components to Lua. BindLists() runs one
 * helper per family, and each helper describes a class as a chain of names paired with member
 * pointers or small lambdas. Fields give direct access to a member, while properties go through
 * accessor functions. The strings are what scripts use, so changing one breaks scripts even though
 * this code still compiles.
 */
#include "ui/bind/ListBind.h"

#include "engine/canvas/ScrollRect.h"
#include "engine/canvas/RectTransform.h"
#include "engine/script/Bind.h"
#include "engine/script/VectorValues.h"
#include "ui/ReScrollRect.h"
#include "ui/UIDiffSizeWarpContent.h"
#include "ui/UIGroupWarpContent.h"
#include "ui/UIRingWrapContent.h"
#include "ui/UIWarpContent.h"
#include "ui/bind/ListItemValues.h"
#include "ui/bind/PointerEventValues.h"

using engine::script::Class;
using engine::script::Enum;

namespace {

// RectTransform and ScrollRect come first; later bindings refer to them, as ReScrollRect names
// ScrollRect as its base and UIWarpContent's content property hands out a RectTransform.
void BindScrollRects(lua_State* L) {
  using engine::RectTransform;
  Class<RectTransform, engine::Component>(L, "RectTransform")
      .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition)
      .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
  using engine::ScrollRect;
  // The two normalized positions go through setters, so a write from a script runs the scroll
  // view's own code; horizontal, inertia and the other fields are bound as bare members.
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
  // Two kinds of callbacks are bound. Those such as OnPointerDown are fields, so each ReScrollRect
  // has its own; those such as OnScrollBeginDrag belong to the class and are reached through
  // StaticRaw, so all lists share them. Each comes in a plain and a WithParam form under a
  // separate name. The drag and exit handlers are wrapped in lambdas that take the event by value.
  Class<R, ScrollRect>(L, "ReScrollRect")
      .Method(
          "OnBeginDrag", +[](R& r, engine::PointerEventData d) { r.OnBeginDrag(d); })
      .Method(
          "OnEndDrag", +[](R& r, engine::PointerEventData d) { r.OnEndDrag(d); })
      .Method(
          "OnDrag", +[](R& r, engine::PointerEventData d) { r.OnDrag(d); })
      .Method(
          "OnPointerExit", +[](R& r, engine::PointerEventData d) { r.OnPointerExit(d); })
      .Field("OnPointerDown", &R::OnPointerDown)
      .Field("OnPointerDownWithParam", &R::OnPointerDownWithParam)
      .Field("OnPointerUp", &R::OnPointerUp)
      .Field("OnPointerUpWithParam", &R::OnPointerUpWithParam)
      .Field("OnPointerDrag", &R::OnPointerDrag)
      .Field("OnPointerDragWithParam", &R::OnPointerDragWithParam)
      .Field("OnExit", &R::OnExit)
      .Field("OnExitWithParam", &R::OnExitWithParam)
      .StaticRaw("OnScrollBeginDrag", &engine::script::MakeDelegate<R::OnScrollBeginDrag>)
      .StaticRaw("OnScrollBeginDragWithParam", &engine::script::MakeDelegate<R::OnScrollBeginDragWithParam>)
      .StaticRaw("OnScrollEndDrag", &engine::script::MakeDelegate<R::OnScrollEndDrag>)
      .StaticRaw("OnScrollEndDragWithParam", &engine::script::MakeDelegate<R::OnScrollEndDragWithParam>)
      .StaticRaw("OnScrollDrag", &engine::script::MakeDelegate<R::OnScrollDrag>)
      .StaticRaw("OnScrollDragWithParam", &engine::script::MakeDelegate<R::OnScrollDragWithParam>)
      .StaticRaw("OnScrollExit", &engine::script::MakeDelegate<R::OnScrollExit>)
      .StaticRaw("OnScrollExitWithParam", &engine::script::MakeDelegate<R::OnScrollExitWithParam>);
}

void BindWarpContent(lua_State* L) {
  using W = UIWarpContent;
  // onInitializeItemLua is a property, so assigning it runs SetOnInitializeItemLua(), whereas
  // onBeginDragLua and onStopLua are bare fields. content is kept as a handle: reading gives the
  // plain pointer and writing accepts one. GetCurrentScrollPerLineIndex is bound as a property
  // despite its name, so scripts read it without calling it, and it has no setter.
  Class<W, engine::Component>(L, "UIWarpContent")
      .Method("Init", &W::Init)
      .Method("AddInitFunction", &W::AddInitFunction)
      .Property("onInitializeItemLua", &W::onInitializeItemLua, &W::SetOnInitializeItemLua)
      .Field("onBeginDragLua", &W::onBeginDragLua)
      .Field("onStopLua", &W::onStopLua)
      .Method("UpdateItem", &W::UpdateItem)
      .Method("setUpdateRectItem", &W::setUpdateRectItem)
      .Method("AddItem", &W::AddItem)
      .Method("DelItem", &W::DelItem)
      .Method("ClearItems", &W::ClearItems)
      .Method("Refresh", &W::Refresh)
      .Method("ResetPos", &W::ResetPos)
      .Method("AimAtFirstPos", &W::AimAtFirstPos)
      .Method("AimAtEndPos", &W::AimAtEndPos)
      .Method("AimAtCenterPos", &W::AimAtCenterPos)
      .Method("AimAtLastPos", &W::AimAtLastPos)
      .Method("getLocalPositionByIndex", &W::getLocalPositionByIndex)
      .Method("SetItemInView", &W::SetItemInView)
      .Field("maxPerLine", &W::maxPerLine)
      .Field("cellWidth", &W::cellWidth)
      .Field("cellHeight", &W::cellHeight)
      .Field("cellWidthSpace", &W::cellWidthSpace)
      .Field("cellHeightSpace", &W::cellHeightSpace)
      .Field("viewCount", &W::viewCount)
      .Field("FixMaxCount", &W::FixMaxCount)
      .Property(
          "content", +[](W& w) { return w.content.Get(); }, +[](W& w, engine::RectTransform* r) { w.content = r; })
      .Property("GetCurrentScrollPerLineIndex", &W::GetCurrentScrollPerLineIndex);
}

void BindDiffSizeWarpContent(lua_State* L) {
  // An enumerator added to Layout or Alignment in C++ has no script name until it gets a row in
  // these tables.
  Enum<Layout>(L, "Layout", {{"Vertical", Layout::Vertical}, {"Horizontal", Layout::Horizontal}});
  Enum<Alignment>(L, "Alignment",
                  {{"Left", Alignment::Left},
                   {"Mid", Alignment::Mid},
                   {"Right", Alignment::Right},
                   {"Top", Alignment::Top},
                   {"Bottom", Alignment::Bottom}});
  using D = UIDiffSizeWarpContent;
  // AddItem has one wrapper per argument count, since a member pointer carries no default
  // arguments; leaving out type selects the shorter C++ call. lstData goes through Entries() and
  // SetEntries(). Its getter lambda returns by value, so if Entries() gives a reference the script
  // receives a copy, and edits count only once the list is assigned back. _ScrollRect and _Content
  // have no setter, so scripts can use those objects but not replace them.
  Class<D, engine::Component>(L, "UIDiffSizeWarpContent")
      .Method("AddItem", engine::script::Overload(
                             +[](D& d, int index, engine::Vector2 size) { d.AddItem(index, size); },
                             +[](D& d, int index, engine::Vector2 size, int type) { d.AddItem(index, size, type); }))
      .Method("SetSelf", &D::SetSelf)
      .Method("Refresh", &D::Refresh)
      .Method("ClearItems", &D::ClearItems)
      .Method(
          "OnPointerClick", +[](D& d, engine::PointerEventData e) { d.OnPointerClick(e); })
      .Method("OnClick", &D::OnClick)
      .Method("OnProgress", &D::OnProgress)
      .Field("layout", &D::layout)
      .Field("needMoveTop", &D::needMoveTop)
      .Field("alignment", &D::alignment)
      .Field("onInitializeItemLua", &D::onInitializeItemLua)
      .Field("onLoadHistoryItemLua", &D::onLoadHistoryItemLua)
      .Field("onHistoryAddLua", &D::onHistoryAddLua)
      .Field("onLoadNewItemLua", &D::onLoadNewItemLua)
      .Field("onNewItemAddLua", &D::onNewItemAddLua)
      .Field("spacing", &D::spacing)
      .Property(
          "lstData", +[](D& d) { return d.Entries(); }, &D::SetEntries)
      .Field("lstTopData", &D::lstTopData)
      .Field("itemPrefab", &D::itemPrefab)
      .Property(
          "_ScrollRect", +[](D& d) { return d.scrollRect.Get(); })
      .Property("_Content", &D::Content);
}

void BindGroupWarpContent(lua_State* L) {
  using G = UIGroupWarpContent;
  // The methods are bound by member pointer, so their C++ parameter lists are the script
  // signatures; reordering or adding a parameter changes what scripts must pass. GetGroupCount is
  // a method here and has to be called, unlike the index property of UIWarpContent.
  Class<G, engine::Component>(L, "UIGroupWarpContent")
      .Method("Init", &G::Init)
      .Method("AddInitFunction", &G::AddInitFunction)
      .Field("onInitializeItemLua", &G::onInitializeItemLua)
      .Field("onBeginDragLua", &G::onBeginDragLua)
      .Field("onStopLua", &G::onStopLua)
      .Field("cellHeight", &G::cellHeight)
      .Field("headerHeight", &G::headerHeight)
      .Method("GetItemIndexInGroup", &G::GetItemIndexInGroup)
      .Method("GetItemGroupId", &G::GetItemGroupId)
      .Method("SetGroupOpen", &G::SetGroupOpen)
      .Method("GetGroupCount", &G::GetGroupCount)
      .Method("AddHeader", &G::AddHeader)
      .Method("AddItem", &G::AddItem)
      .Method("DelItem", &G::DelItem)
      .Method("ResetPos", &G::ResetPos)
      .Method("ClickHeader", &G::ClickHeader)
      .Method("RefreshHeader", &G::RefreshHeader)
      .Method("RefreshGroup", &G::RefreshGroup)
      .Method("RefreshAll", &G::RefreshAll);
}

void BindRingWrapContent(lua_State* L) {
  using R = UIRingWrapContent;
  // The script names of the settings drop the m_ prefix, so Radius reaches m_Radius. They are bare
  // fields, so writing one runs no method of the ring. UpdateItemPostion keeps the spelling of the
  // C++ method, and scripts must use the same.
  Class<R, engine::Component>(L, "UIRingWrapContent")
      .Method("InitItem", &R::InitItem)
      .Method("ReCreateAll", &R::ReCreateAll)
      .Method("AddItem", &R::AddItem)
      .Method("DelItem", &R::DelItem)
      .Method("RemoveItem", &R::RemoveItem)
      .Method("ClearItems", &R::ClearItems)
      .Method("UpdateItemData", &R::UpdateItemData)
      .Method("UpdateItemPostion", &R::UpdateItemPostion)
      .Method("SetDirection", &R::SetDirection)
      .Method("SetShowType", &R::SetShowType)
      .Field("onInitializeItemLua", &R::onInitializeItemLua)
      .Field("onInitializeItemLuaSelf", &R::onInitializeItemLuaSelf)
      .Field("Radius", &R::m_Radius)
      .Field("ItemRadius", &R::m_ItemRadius)
      .Field("StartAngle", &R::m_StartAngle)
      .Field("StartOffsetAngle", &R::m_StartOffsetAngle)
      .Field("EndOffsetAngle", &R::m_EndOffsetAngle)
      .Field("OneItemAngle", &R::m_OneItemAngle)
      .Field("ItemOffsetAngle", &R::m_ItemOffsetAngle)
      .Field("ViewItemNum", &R::m_ViewItemNum);
}

}  // namespace

// Has to run on a Lua state before scripts there use these classes.
void BindLists(lua_State* L) {
  BindScrollRects(L);
  BindWarpContent(L);
  BindDiffSizeWarpContent(L);
  BindGroupWarpContent(L);
  BindRingWrapContent(L);
}
