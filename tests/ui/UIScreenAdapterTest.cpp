#include "ui/UIScreenAdapter.h"

#include "engine/script/Bind.h"
#include "engine/script/LuaState.h"
#include "ui/bind/UIBind.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "tests/support/EngineFixture.h"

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

}  // namespace
