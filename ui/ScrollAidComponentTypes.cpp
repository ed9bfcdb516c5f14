/*
 * Teaches the scene loader to build the scrolling components from JSON, with one factory for each
 * type name. A factory gets or adds the component on the object, copies the plain values and then
 * asks for references to other objects and templates. A missing plain value falls back to what the
 * component already holds, so defaults live in the component classes and not here. References go
 * through callbacks or member pointers, since the object they name is supplied by the scene file
 * code and not by the factory.
 */
#include "ui/ScrollAidComponentTypes.h"

#include "engine/assets/InlineTemplates.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/canvas/Selectable.h"
#include "engine/core/JsonValues.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"
#include "ui/ComponentTypeHelpers.h"
#include "ui/EnhancedScrollView.h"
#include "ui/EnhancedScrollView2D.h"
#include "ui/PageScrollTool.h"
#include "ui/PrefabHelper.h"
#include "ui/ReScrollRect.h"
#include "ui/ScrollViewLayout.h"
#include "ui/TabNavigator.h"
#include "ui/UIDiffSizeWarpContent.h"
#include "ui/UIGroupWarpContent.h"
#include "ui/UIRingWrapContent.h"
#include "ui/UIWarpContent.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::SceneFile;
using nlohmann::json;

using namespace uitypes;

// One factory body for the plain scroll rect and its reporting subclass; S decides only which
// component is made. As in the other factories, `p` must be a JSON object with values of the right
// type, because value() throws otherwise.
template <class S>
Component* MakeScrollRect(GameObject& o, const json& p) {
  auto* s = GetOrAdd<S>(o);
  s->horizontal = p.value("horizontal", s->horizontal);
  s->vertical = p.value("vertical", s->vertical);
  s->inertia = p.value("inertia", s->inertia);
  EnumOf(p, "movementType", s->movementType, 0, 2, o);
  // A handle, so that a callback running after the scroll rect is gone does nothing. It has the
  // base type, which lets the same setters serve both versions of S.
  engine::Ref<engine::ScrollRect> handle(s);
  // A missing key leaves the property untouched, while a key whose object is null or lacks the
  // wanted component sets it to null. The inner callback copies `handle` and `apply`, since it may
  // run after this function has returned.
  auto refer = [&](const char* key, auto apply) {
    if (p.contains(key))
      SceneFile::Refer(p[key], [handle, apply](GameObject* g) {
        if (engine::ScrollRect* r = handle.Get()) apply(*r, g);
      });
  };
  refer("content", [](engine::ScrollRect& r, GameObject* g) {
    r.SetContent(g ? g->GetComponent<engine::RectTransform>() : nullptr);
  });
  refer("horizontalScrollbar", [](engine::ScrollRect& r, GameObject* g) {
    r.SetHorizontalScrollbar(g ? g->GetComponent<engine::Scrollbar>() : nullptr);
  });
  refer("verticalScrollbar", [](engine::ScrollRect& r, GameObject* g) {
    r.SetVerticalScrollbar(g ? g->GetComponent<engine::Scrollbar>() : nullptr);
  });
  return s;
}

void RegisterScrollViews() {
  engine::ComponentTypes::Register("ScrollRect", &MakeScrollRect<engine::ScrollRect>);
  engine::ComponentTypes::Register("ReScrollRect", &MakeScrollRect<ReScrollRect>);
  // The properties are ignored: a scrollbar takes nothing from the scene entry here.
  engine::ComponentTypes::Register(
      "Scrollbar", [](GameObject& o, const json&) -> Component* { return GetOrAdd<engine::Scrollbar>(o); });
}

void RegisterCarousels() {
  // Only the tuning numbers are read; no other object is referred to.
  engine::ComponentTypes::Register("EnhancedScrollView", [](GameObject& o, const json& p) -> Component* {
    auto* v = GetOrAdd<EnhancedScrollView>(o);
    v->dragOffset = p.value("dragOffset", v->dragOffset);
    v->playTime = p.value("playTime", v->playTime);
    v->TapMaxDuration = p.value("TapMaxDuration", v->TapMaxDuration);
    v->TapMaxDeltaMovement = p.value("TapMaxDeltaMovement", v->TapMaxDeltaMovement);
    return v;
  });
  engine::ComponentTypes::Register("EnhancedScrollView2D", [](GameObject& o, const json& p) -> Component* {
    using C = EnhancedScrollView2D;
    auto* c = GetOrAdd<C>(o);
    c->selectIndex = p.value("selectIndex", c->selectIndex);
    c->viewCount = p.value("viewCount", c->viewCount);
    c->mDuration = p.value("mDuration", c->mDuration);
    c->mRate = p.value("mRate", c->mRate);
    c->shouldFilter = p.value("shouldFilter", c->shouldFilter);
    // The accepted range starts at 1 here, where the other enums in these factories start at 0.
    EnumOf(p, "m_dirType", c->m_dirType, 1, 2, o);
    SceneFile::ReferTo(p, "scrollRect", c, &C::scrollRect);
    return c;
  });
  // Only the indicator row, its template and the scrollbar come from the scene. The page count is
  // no scene value: it is passed to InitPages.
  engine::ComponentTypes::Register("PageScrollTool", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<PageScrollTool>(o);
    SceneFile::ReferTo(p, "bottomParent", c, &PageScrollTool::bottomParent);
    SceneFile::ReferTo(p, "m_Scrollbar", c, &PageScrollTool::m_Scrollbar);
    TemplateOf(p, "bottomPrefab", c, &PageScrollTool::bottomPrefab);
    return c;
  });
  // Three objects and one template are linked here: the parent of the items, the scroll view, the
  // anchor and the item template.
  engine::ComponentTypes::Register("ScrollViewLayout", [](GameObject& o, const json& p) -> Component* {
    using S = ScrollViewLayout;
    auto* c = GetOrAdd<S>(o);
    c->CanLerp = p.value("CanLerp", c->CanLerp);
    EnumOf(p, "lerpType", c->lerpType, 0, 2, o);
    SceneFile::ReferTo(p, "LayoutParent", c, &S::LayoutParent);
    SceneFile::ReferTo(p, "scroll", c, &S::scroll);
    SceneFile::ReferTo(p, "anchorObject", c, &S::anchorObject);
    TemplateOf(p, "itemPrefab", c, &S::itemPrefab);
    return c;
  });
  // Takes no plain values, only its scroll view and its anchor object.
  engine::ComponentTypes::Register("BottomScrollViewLayout", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<BottomScrollViewLayout>(o);
    SceneFile::ReferTo(p, "scrollRect", c, &BottomScrollViewLayout::scrollRect);
    SceneFile::ReferTo(p, "anchorObject", c, &BottomScrollViewLayout::anchorObject);
    return c;
  });
}

void RegisterListsAndTabs() {
  // The entry count and type are not scene values; they arrive with each CheckAndCreateObjs call.
  engine::ComponentTypes::Register("PrefabHelper", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<PrefabHelper>(o);
    c->hasGrid = p.value("hasGrid", c->hasGrid);
    TemplateOf(p, "prefabObj", c, &PrefabHelper::prefabObj);
    return c;
  });
  // Any arrow may be left out, since Start skips unset buttons. A new component without
  // "move_offset" in its entry keeps the 200 from the class.
  engine::ComponentTypes::Register("UI_ScrollerCtrl", [](GameObject& o, const json& p) -> Component* {
    using U = UI_ScrollerCtrl;
    auto* c = GetOrAdd<U>(o);
    c->move_offset = p.value("move_offset", c->move_offset);
    SceneFile::ReferTo(p, "button_L", c, &U::button_L);
    SceneFile::ReferTo(p, "button_R", c, &U::button_R);
    SceneFile::ReferTo(p, "button_U", c, &U::button_U);
    SceneFile::ReferTo(p, "button_D", c, &U::button_D);
    SceneFile::ReferTo(p, "obj_Content", c, &U::obj_Content);
    return c;
  });
  engine::ComponentTypes::Register("TabItem", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<TabItem>(o);
    // The current colour is passed as the fallback, as with the plain values.
    c->NormalColor = engine::json::Colour(p, "NormalColor", c->NormalColor);
    c->SelectedColor = engine::json::Colour(p, "SelectedColor", c->SelectedColor);
    SceneFile::ReferTo(p, "TabPage", c, &TabItem::TabPage);
    return c;
  });
  engine::ComponentTypes::Register("TabNavigator", [](GameObject& o, const json& p) -> Component* {
    auto* c = GetOrAdd<TabNavigator>(o);
    SceneFile::ReferTo(p, "FirstSelect", c, &TabNavigator::FirstSelect);
    // Anything but an array is ignored and leaves the present list as it is.
    if (p.contains("_Selectable") && p["_Selectable"].is_array()) {
      engine::Ref<TabNavigator> handle(c);
      const json& list = p["_Selectable"];
      // The list gets its full size first, so each callback can fill its own slot in whatever
      // order they run. It must not shrink before they have run. With three entries of which the
      // second has no Selectable, slot 1 is null and slots 0 and 2 keep their places.
      c->_Selectable.assign(list.size(), {});
      for (size_t i = 0; i < list.size(); ++i)
        SceneFile::Refer(list[i], [handle, i](GameObject* g) {
          if (TabNavigator* n = handle.Get()) n->_Selectable[i] = g ? g->GetComponent<engine::Selectable>() : nullptr;
        });
    }
    return c;
  });
}

// The recycling lists; the scroll view is the list's own object's unless "scrollRect" names one.
void RegisterRecyclingLists() {
  // The cell sizes, spacings and counts are copied as they stand, with no range check here; only
  // the two enums are given bounds.
  engine::ComponentTypes::Register("UIWarpContent", [](GameObject& o, const json& p) -> Component* {
    auto* w = GetOrAdd<UIWarpContent>(o);
    EnumOf(p, "arrangement", w->arrangement, 0, 2, o);
    EnumOf(p, "lerpType", w->lerpType, 0, 2, o);
    w->CanLerp = p.value("CanLerp", w->CanLerp);
    w->maxPerLine = p.value("maxPerLine", w->maxPerLine);
    w->cellWidth = p.value("cellWidth", w->cellWidth);
    w->cellHeight = p.value("cellHeight", w->cellHeight);
    w->cellWidthSpace = p.value("cellWidthSpace", w->cellWidthSpace);
    w->cellHeightSpace = p.value("cellHeightSpace", w->cellHeightSpace);
    w->viewCount = p.value("viewCount", w->viewCount);
    w->FixMaxCount = p.value("FixMaxCount", w->FixMaxCount);
    w->visibleCount = p.value("visibleCount", w->visibleCount);
    w->offsetForVisible = p.value("offsetForVisible", w->offsetForVisible);
    w->notIndexingAuto = p.value("notIndexingAuto", w->notIndexingAuto);
    w->ChangeItemSize = p.value("ChangeItemSize", w->ChangeItemSize);
    // Looked up before the reference below is asked for, so that an object named in the scene
    // replaces it. A scroll view set earlier is not looked up again.
    if (!w->scrollRect) w->scrollRect = o.GetComponent<engine::ScrollRect>();
    SceneFile::ReferTo(p, "scrollRect", w, &UIWarpContent::scrollRect);
    SceneFile::ReferTo(p, "content", w, &UIWarpContent::content);
    TemplateOf(p, "goItemPrefab", w, &UIWarpContent::goItemPrefab);
    return w;
  });
  // The enums have different bounds: two layouts (0 and 1) and five alignments (0 to 4).
  engine::ComponentTypes::Register("UIDiffSizeWarpContent", [](GameObject& o, const json& p) -> Component* {
    auto* d = GetOrAdd<UIDiffSizeWarpContent>(o);
    EnumOf(p, "layout", d->layout, 0, 1, o);
    EnumOf(p, "alignment", d->alignment, 0, 4, o);
    d->spacing = engine::json::Vec2(p, "spacing", d->spacing);
    d->needMoveTop = p.value("needMoveTop", d->needMoveTop);
    SceneFile::ReferTo(p, "scrollRect", d, &UIDiffSizeWarpContent::scrollRect);
    TemplateOf(p, "itemPrefab", d, &UIDiffSizeWarpContent::itemPrefab);
    return d;
  });
  // This list needs two templates, one for items and one for group headers, and has a height for
  // each kind of row.
  engine::ComponentTypes::Register("UIGroupWarpContent", [](GameObject& o, const json& p) -> Component* {
    using G = UIGroupWarpContent;
    auto* g = GetOrAdd<G>(o);
    g->CanLerp = p.value("CanLerp", g->CanLerp);
    g->topHover = p.value("topHover", g->topHover);
    EnumOf(p, "lerpType", g->lerpType, 0, 2, o);
    g->cellHeight = p.value("cellHeight", g->cellHeight);
    g->headerHeight = p.value("headerHeight", g->headerHeight);
    g->heightSpace = p.value("heightSpace", g->heightSpace);
    g->viewPixel = p.value("viewPixel", g->viewPixel);
    if (!g->scrollRect) g->scrollRect = o.GetComponent<engine::ScrollRect>();
    SceneFile::ReferTo(p, "scrollRect", g, &G::scrollRect);
    SceneFile::ReferTo(p, "content", g, &G::content);
    TemplateOf(p, "goItemPrefab", g, &G::goItemPrefab);
    TemplateOf(p, "goHeaderPrefab", g, &G::goHeaderPrefab);
    return g;
  });
  // The ring list measures drags in its own rectangle unless "m_Viewport" names one.
  engine::ComponentTypes::Register("UIRingWrapContent", [](GameObject& o, const json& p) -> Component* {
    using R = UIRingWrapContent;
    auto* r = GetOrAdd<R>(o);
    // The first pair is written out because it fixes the element type of the list; the others
    // convert to it. A field can join this table only if it has the same type as m_Radius. Each
    // one is read by its own name with its present value as the fallback.
    for (auto [key, field] : {std::pair{"m_Radius", &R::m_Radius},
                              {"m_ItemRadius", &R::m_ItemRadius},
                              {"m_StartAngle", &R::m_StartAngle},
                              {"m_StartOffsetAngle", &R::m_StartOffsetAngle},
                              {"m_EndOffsetAngle", &R::m_EndOffsetAngle},
                              {"m_OneItemAngle", &R::m_OneItemAngle},
                              {"m_ItemOffsetAngle", &R::m_ItemOffsetAngle},
                              {"m_Elasticity", &R::m_Elasticity}})
      r->*field = p.value(key, r->*field);
    r->m_ViewItemNum = p.value("m_ViewItemNum", r->m_ViewItemNum);
    // Direction and show type go through setters, which are called only when the key is present,
    // so a missing key does not run them. The 0 is then never used as a value; it makes value()
    // read an int.
    if (p.contains("m_Direction")) r->SetDirection(p.value("m_Direction", 0));
    if (p.contains("m_ShowType")) r->SetShowType(p.value("m_ShowType", 0));
    SceneFile::ReferTo(p, "m_Content", r, &R::m_Content);
    TemplateOf(p, "m_ItemPrefab", r, &R::m_ItemPrefab);
    // The viewport also has a setter, so it needs a callback of its own where the other references
    // name a member. Without the key SetViewport is not called; with an object that has no
    // rectangle it gets null.
    if (p.contains("m_Viewport")) {
      engine::Ref<R> handle(r);
      SceneFile::Refer(p["m_Viewport"], [handle](GameObject* v) {
        if (R* ring = handle.Get()) ring->SetViewport(v ? v->GetComponent<engine::RectTransform>() : nullptr);
      });
    }
    return r;
  });
}

}  // namespace

// The groups register different names and do not depend on each other, so their order is free. A
// new scroll component needs its factory in one of them, under the exact name that the scene
// entries use.
void RegisterScrollAidComponentTypes() {
  RegisterRecyclingLists();
  RegisterScrollViews();
  RegisterCarousels();
  RegisterListsAndTabs();
}
