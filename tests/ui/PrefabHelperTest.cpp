#include "ui/PrefabHelper.h"

#include "engine/canvas/GridLayoutGroup.h"
#include "engine/canvas/Selectable.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScrollView.h"
#include "tests/ui/UIScript.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace engine;

class PrefabHelperTest : public testing_support::EngineFixture {
 protected:
  PrefabHelperTest() {
    GameObject* list = E().CreateObject("List");
    RectTransform::Ensure(*list);
    helper_ = list->AddComponent<PrefabHelper>();
    entry_ = std::make_shared<GameObjectTemplate>("Entry", nlohmann::json{{"name", "Entry"}});
    helper_->prefabObj = entry_.get();
    script_.Run("fills = ''; function fill(entry, i, t) fills = fills .. i .. ':' .. t .. ' ' end");
    helper_->onInitializeItemLua = script_.Function("fill");
  }
  // "a b c" of which entries are shown.
  std::string Shown() {
    std::string out;
    for (GameObject* c : helper_->GetGameObject().Children()) out += c->ActiveSelf() ? "1" : "0";
    return out;
  }
  std::string TakeFills() {
    std::string f = script_.String("fills");
    script_.Run("fills = ''");
    return f;
  }

  PrefabHelper* helper_;
  std::shared_ptr<GameObjectTemplate> entry_;
  UIScript script_;
};

// Entries are made as needed, hidden when surplus, shown again when wanted, and every shown one is filled
// with the caller's type.
TEST_F(PrefabHelperTest, KeepsExactlyTheRequestedEntries) {
  struct Case {
    int count;
    const char* shown;
    const char* fills;
  } cases[] = {{5, "11111", "0:7 1:7 2:7 3:7 4:7 "},
               {3, "11100", "0:7 1:7 2:7 "},
               {7, "1111111", "0:7 1:7 2:7 3:7 4:7 5:7 6:7 "}};
  for (const Case& c : cases) {
    helper_->CheckAndCreateObjs(c.count, 7);
    EXPECT_EQ(Shown(), c.shown) << c.count;
    EXPECT_EQ(TakeFills(), c.fills) << c.count;
  }
  helper_->UpdateItem(9);
  helper_->UpdateItem(2);
  EXPECT_EQ(TakeFills(), "2:7 ");
}

// Scripts fill the list through its binding, with a self table.
TEST_F(PrefabHelperTest, ScriptsDriveTheList) {
  script_.SetGlobal("list", helper_);
  script_.Run(
      "panel = { n = 0 }\n"
      "function panel:fill(entry, i, t) self.n = self.n + t end\n"
      "list:SetSelf(panel)\n"
      "list.onInitializeItemLua = panel.fill\n"
      "list:CheckAndCreateObjs(3, 2)\n"
      "n = panel.n; grid = list.Grid");
  EXPECT_EQ(script_.Number("n"), 6);
  EXPECT_EQ(script_.String("grid"), "");
}

// A row grid of cell 100 and spacing 10 makes five entries 540 wide; a column grid sizes the height.
TEST_F(PrefabHelperTest, GridSizesTheList) {
  auto* grid = helper_->GetGameObject().AddComponent<GridLayoutGroup>();
  helper_->hasGrid = true;
  grid->cellSize = {100, 60};
  grid->spacing = {10, 0};
  helper_->CheckAndCreateObjs(5, 0);
  auto* rect = helper_->GetGameObject().GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(rect->rect().width, 540);
  grid->spacing = {0, 5};
  helper_->CheckAndCreateObjs(3, 0);
  EXPECT_FLOAT_EQ(rect->rect().height, 190);
}

// The arrows follow the horizontal bar (left hidden at 0, right hidden at 1); a nudge tweens the content
// 200 in 0.5 s, and a second nudge during the first starts from where the content is.
TEST_F(PrefabHelperTest, ScrollerArrows) {
  testing_support::ScrollView view(E(), {400, 300}, {900, 300});
  auto* bar = E().CreateObject("Bar", view.canvasObject)->AddComponent<Scrollbar>();
  view.scroll->SetHorizontalScrollbar(bar);
  Step();
  auto* arrows = view.viewObject->AddComponent<UI_ScrollerCtrl>();
  arrows->obj_Content = &view.content->GetGameObject();
  arrows->button_L = E().CreateObject("L")->AddComponent<Button>();
  arrows->button_R = E().CreateObject("R")->AddComponent<Button>();
  Step();
  bar->SetValue(0);
  bar->SetValue(0.001f);
  bar->SetValue(0);
  EXPECT_FALSE(arrows->button_L->GetGameObject().ActiveSelf());
  EXPECT_TRUE(arrows->button_R->GetGameObject().ActiveSelf());
  bar->SetValue(1);
  EXPECT_TRUE(arrows->button_L->GetGameObject().ActiveSelf());
  EXPECT_FALSE(arrows->button_R->GetGameObject().ActiveSelf());

  view.scroll->movementType = ScrollRect::MovementType::Unrestricted;
  Transform& content = view.content->GetGameObject().GetTransform();
  const float x = content.LocalPosition().x;
  arrows->button_R->onClick.Invoke();
  Steps(15, 0.02);  // 0.3 s of the 0.5 s
  const float mid = content.LocalPosition().x;
  EXPECT_NEAR(mid, x - 120, 1);
  arrows->OnBtnClick(2);
  Steps(30, 0.02);
  EXPECT_NEAR(content.LocalPosition().x, mid - 200, 1e-3);
}

}  // namespace
