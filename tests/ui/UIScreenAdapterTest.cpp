#include "ui/UIScreenAdapter.h"

#include "engine/script/Bind.h"
#include "engine/script/EngineBindings.h"
#include "engine/script/LuaState.h"
#include "ui/bind/UIBind.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "tests/support/EngineFixture.h"

#include <utility>

namespace {

using namespace engine;

// A 1334 × 750 screen on a height-matched canvas: the area is x −667..667, y −375..375.
class UIScreenAdapterTest : public testing_support::EngineFixture {
 protected:
  UIScreenAdapterTest() {
    E().App().screenWidth = 1334;
    E().App().screenHeight = 750;
    root_ = E().CreateObject("UICanvas");
    root_->AddComponent<Canvas>();
    auto* scaler = root_->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1334, 750};
    scaler->matchWidthOrHeight = 1;
    root_->GetComponent<Canvas>()->UpdateRootLayout();
  }
  RectTransform* Box(const char* name, Vector2 pos, Vector2 size) {
    auto* rt = E().CreateObject(name, root_)->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
  }
  GameObject* root_;
};

// Guards the first choice: the popup's top-left at the reference's top-right, unchanged.
TEST_F(UIScreenAdapterTest, MiddleTakesFirstCandidate) {
  RectTransform* ref = Box("ref", {0, 0}, {100, 40});
  RectTransform* popup = Box("popup", {300, 300}, {200, 100});
  auto* adapter = popup->GetGameObject().AddComponent<UIScreenAdapter>();
  adapter->AdaptScreen(&ref->GetGameObject());
  EXPECT_EQ(popup->anchoredPosition(), Vector2(50 + 100, 20 - 50));
  EXPECT_EQ(adapter->rect, (Rect{-667, -375, 1334, 750}));
}

// Guards the right edge: entries 1 to 3 overflow, so entry 4 puts the popup's top-right at the reference's
// top-left, pushed down by its vertical overflow.
TEST_F(UIScreenAdapterTest, RightEdgeFlipsLeftAndPushesInside) {
  RectTransform* ref = Box("ref", {600, 350}, {100, 40});  // right edge 650, top 370
  RectTransform* popup = Box("popup", {0, 0}, {200, 100});
  auto* adapter = popup->GetGameObject().AddComponent<UIScreenAdapter>();
  adapter->AdaptScreen(&ref->GetGameObject());
  // Candidate centre (550 - 100, 370 - 50) = (450, 320); the top at 370 is inside, so no push.
  EXPECT_EQ(popup->anchoredPosition(), Vector2(450, 320));
  ref->SetAnchoredPosition({600, 380});  // top 400: the popup would reach 400
  adapter->AdaptScreen(&ref->GetGameObject());
  EXPECT_EQ(popup->anchoredPosition(), Vector2(450, 350 - 25));
}

// Guards a popup wider than the screen: only a vertical entry fits, pushed sideways; and no scaler at all.
TEST_F(UIScreenAdapterTest, WidePopupAndMissingRoot) {
  RectTransform* ref = Box("ref", {0, 0}, {100, 40});
  RectTransform* popup = Box("popup", {0, 0}, {1400, 100});
  popup->GetGameObject().AddComponent<UIScreenAdapter>()->AdaptScreen(&ref->GetGameObject());
  // Entry 7: the popup's bottom at the reference's top: centre (0, 20 + 50); the left edge is tested first.
  EXPECT_EQ(popup->anchoredPosition(), Vector2(33, 70));  // the left edge (-700) pushed in by 33

  auto* lone = E().CreateObject("lone")->AddComponent<RectTransform>();
  auto* adapter = lone->GetGameObject().AddComponent<UIScreenAdapter>();
  adapter->AdaptScreen(&ref->GetGameObject());
  EXPECT_EQ(log_.Count(LogLevel::Error, "root is null"), 1);
  EXPECT_EQ(lone->anchoredPosition(), Vector2(0, 0));
}

// Guards the script member: a script places the popup as the C++ call does.
TEST_F(UIScreenAdapterTest, ScriptAdaptScreen) {
  RectTransform* ref = Box("ref", {0, 0}, {100, 40});
  RectTransform* popup = Box("popup", {300, 300}, {200, 100});
  auto* adapter = popup->GetGameObject().AddComponent<UIScreenAdapter>();
  LuaState lua;
  lua.Start();
  script::Class<GameObject>(lua.L(), "GameObject");
  BindUI(lua.L());
  script::Push(lua.L(), adapter);
  lua_setglobal(lua.L(), "adapter");
  script::Push(lua.L(), &ref->GetGameObject());
  lua_setglobal(lua.L(), "ref");
  lua.DoString("adapter:AdaptScreen(ref)", "test");
  EXPECT_EQ(popup->anchoredPosition(), Vector2(150, -30));
}

// Guards a script that reads an element below the screen right after a resize: the reference cell sits
// in a list whose content stretches across the screen's width (so its layout is put off when the screen
// grows), anchored to the content's right end. The script places the popup next to it and reads the
// popup's place, which must be the one a canvas built at the new width gives (the popup's top-right at the
// cell's top-left, pushed up inside the screen).
TEST_F(UIScreenAdapterTest, ScriptPlacesNextToAnElementBelowTheScreenAfterAResize) {
  auto build = [this](GameObject* root) {
    auto* content = E().CreateObject("Content", root)->AddComponent<RectTransform>();
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 400});
    content->SetAnchoredPosition({0, -755});  // its top 5 below the screen's bottom
    auto* cell = E().CreateObject("Cell", &content->GetGameObject())->AddComponent<RectTransform>();
    cell->SetAnchorMin({1, 1});
    cell->SetAnchorMax({1, 1});
    cell->SetPivot({1, 1});
    cell->SetSizeDelta({100, 40});
    cell->SetAnchoredPosition({-30, -10});
    auto* popup = E().CreateObject("Popup", root)->AddComponent<RectTransform>();
    popup->SetSizeDelta({200, 100});
    return std::make_pair(cell, popup);
  };
  auto [cell, popup] = build(root_);
  Step();
  E().App().screenWidth = 2400;
  root_->GetComponent<Canvas>()->UpdateRootLayout();
  ASSERT_TRUE(cell->GetGameObject().Parent()->GetComponent<RectTransform>()->LayoutDeferred());

  engine::LuaState lua;
  lua.Start();
  engine::script::BindEngineClasses(lua.L());
  BindUI(lua.L());
  auto place = [&](RectTransform* ref, RectTransform* at) {
    engine::script::Push(lua.L(), &ref->GetGameObject());
    lua_setglobal(lua.L(), "ref");
    engine::script::Push(lua.L(), at);
    lua_setglobal(lua.L(), "popup");
    engine::script::Push(lua.L(), at->GetGameObject().AddComponent<UIScreenAdapter>());
    lua_setglobal(lua.L(), "adapter");
    lua.DoString("adapter:AdaptScreen(ref); local p = popup.anchoredPosition; x, y = p.x, p.y", "test");
    lua_getglobal(lua.L(), "x");
    lua_getglobal(lua.L(), "y");
    Vector2 p(static_cast<float>(lua_tonumber(lua.L(), -2)), static_cast<float>(lua_tonumber(lua.L(), -1)));
    lua_pop(lua.L(), 2);
    return p;
  };
  const Vector2 got = place(cell, popup);
  // The same UI built at the new width.
  GameObject* twin = E().CreateObject("Twin");
  twin->AddComponent<Canvas>();
  auto* scaler = twin->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1334, 750};
  scaler->matchWidthOrHeight = 1;
  twin->GetComponent<Canvas>()->UpdateRootLayout();
  auto [twinCell, twinPopup] = build(twin);
  const Vector2 want = place(twinCell, twinPopup);
  EXPECT_EQ(got, want);
  // The popup's top-right at the cell's top-left (1200 - 30 - 100 = 1070), pushed up inside the screen.
  EXPECT_EQ(want, Vector2(1070 - 100, -375 + 50));
}

}  // namespace
