#include "ui/UIWarpContent.h"

#include "ui/UILevelScrollView.h"

#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/GridLayoutGroup.h"
#include "engine/core/SceneFile.h"
#include "ui/UIComponentTypes.h"
#include "engine/input/Input.h"
#include "frame/ModuleName.h"
#include "frame/PoolModule.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/ScrollView.h"
#include "tests/ui/UIScript.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;
using testing_support::ScrollView;

// A started frame (for the pool module) and a 400 × 1000 vertical scroll view whose list shows cells of
// 200 × 200, five lines live, over a template named "Item" anchored at the content's top-left corner.
class UIWarpContentTest : public testing_support::FrameFixture {
 protected:
  UIWarpContentTest() {
    RegisterCanvasComponentTypes();
    StartFrame();
    input_ = std::make_unique<Input>(E());
    view_ = std::make_unique<ScrollView>(E(), Vector2{400, 1000}, Vector2{400, 0});
    view_->scroll->horizontal = false;
    prefab_ = std::make_shared<GameObjectTemplate>(
        "Item", nlohmann::json{
                    {"name", "Item"},
                    {"components",
                     {{{"type", "RectTransform"}, {"anchorMin", {0, 1}}, {"anchorMax", {0, 1}}, {"pivot", {0, 1}}}}}});
    list_ = MakeList(view_->viewObject);
  }
  UIWarpContent* MakeList(GameObject* on) {
    auto* list = on->AddComponent<UIWarpContent>();
    list->arrangement = UIWarpContent::Arrangement::Vertical;
    list->scrollRect = view_->scroll;
    list->content = view_->content;
    list->goItemPrefab = prefab_.get();
    list->onInitializeItem = [this](GameObject* row, int i) {
      calls_.push_back(row->Name() + "@" + std::to_string(i));
    };
    return list;
  }
  std::vector<int> Live() const {
    std::vector<int> out;
    for (const WarpItemData& r : list_->Records())
      if (r.ItemPoolCtrl) out.push_back(r.Index);
    return out;
  }
  void ScrollTo(float y) {
    view_->content->SetAnchoredPosition({0, y});
    view_->scroll->StopMovement();
    Step();
  }

  std::unique_ptr<Input> input_;
  std::unique_ptr<ScrollView> view_;
  std::shared_ptr<GameObjectTemplate> prefab_;
  UIWarpContent* list_;
  std::vector<std::string> calls_;
};

// Guards the content size formulas, the empty list included (vertical: one gap fewer than lines).
TEST_F(UIWarpContentTest, ContentSizeFromCount) {
  struct Case {
    UIWarpContent::Arrangement arrangement;
    int count, perLine;
    float expected;
  } cases[] = {{UIWarpContent::Arrangement::Vertical, 0, 1, -10},
               {UIWarpContent::Arrangement::Horizontal, 0, 1, 0},
               {UIWarpContent::Arrangement::Vertical, 7, 2, 4 * 200 + 3 * 10},
               {UIWarpContent::Arrangement::Horizontal, 7, 2, 4 * 200 + 4 * 5}};
  for (const Case& c : cases) {
    list_->arrangement = c.arrangement;
    list_->maxPerLine = c.perLine;
    list_->cellHeightSpace = 10;
    list_->cellWidthSpace = 5;
    list_->Init(c.count);
    Step();  // an unchanged count resizes at the late step
    Vector2 size = view_->content->sizeDelta();
    EXPECT_FLOAT_EQ(c.arrangement == UIWarpContent::Arrangement::Vertical ? size.y : size.x, c.expected);
    EXPECT_EQ(list_->Records().size(), static_cast<size_t>(c.count));
    if (c.count == 0) {
      EXPECT_TRUE(Live().empty());
    }
  }
}

// Guards the window: a new first line recycles the lines leaving and fills only the rows entering; a scroll
// within the same line calls nothing. Rows are named after the template and their index.
TEST_F(UIWarpContentTest, WindowFollowsTheFirstVisibleLine) {
  list_->Init(100);
  Step();
  EXPECT_EQ(Live(), (std::vector<int>{0, 1, 2, 3, 4}));
  calls_.clear();
  ScrollTo(450);
  EXPECT_EQ(list_->GetCurrentScrollPerLineIndex(), 2);
  EXPECT_EQ(Live(), (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(calls_, (std::vector<std::string>{"Item5@5", "Item6@6"}));
  calls_.clear();
  ScrollTo(420);
  EXPECT_EQ(Live(), (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_TRUE(calls_.empty());
  int active = 0;
  for (size_t i = 0; i < view_->content->GetGameObject().ChildCount(); ++i)
    if (view_->content->GetGameObject().GetChild(i)->ActiveSelf()) ++active;
  EXPECT_EQ(active, 5);
  EXPECT_EQ(list_->Records()[2].ItemPoolCtrl->GetGameObject().GetTransform().LocalPosition().y, -400);
}

// Guards the redraw flag: Init before the first frame fills each row twice, after it once; UpdateItem of a
// live row redraws every live row once, of a dead row nothing.
TEST_F(UIWarpContentTest, RedrawCounts) {
  list_->Init(10);
  Step();
  EXPECT_EQ(calls_.size(), 10u);  // rows 0..4, twice
  calls_.clear();
  list_->Init(10);
  Step();
  EXPECT_EQ(calls_.size(), 5u);
  calls_.clear();
  list_->UpdateItem(8);
  Step();
  EXPECT_TRUE(calls_.empty());
  list_->UpdateItem(3);
  Step();
  EXPECT_EQ(calls_, (std::vector<std::string>{"Item0@0", "Item1@1", "Item2@2", "Item3@3", "Item4@4"}));
}

// Guards the edit bounds and that after ClearItems the records grow again from index 0.
TEST_F(UIWarpContentTest, EditBounds) {
  list_->Init(3);
  Step();
  struct Case {
    bool add;
    int index;
    int countAfter;
  } cases[] = {{true, 3, 4}, {true, 5, 4}, {true, -1, 4}, {false, 4, 4}, {false, -1, 4}, {false, 0, 3}};
  for (const Case& c : cases) {
    if (c.add) list_->AddItem(c.index);
    else list_->DelItem(c.index);
    EXPECT_EQ(list_->DataCount(), c.countAfter) << (c.add ? "add " : "del ") << c.index;
  }
  list_->ClearItems();
  EXPECT_TRUE(Live().empty());
  for (int i = 0; i < 3; ++i) list_->AddItem(0);
  ASSERT_EQ(list_->Records().size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list_->Records()[static_cast<size_t>(i)].Index, i);
  EXPECT_EQ(Live(), (std::vector<int>{0, 1, 2}));
}

// Guards the press and stop reports of a tap: press when it begins, stop at the first still frame after it.
TEST_F(UIWarpContentTest, TapReportsPressThenStop) {
  std::vector<std::string> events;
  list_->onBeginDrag = [&] { events.push_back("press"); };
  list_->onStop = [&] { events.push_back("stop"); };
  list_->Init(10);
  Steps(2);
  input_->MouseButton(0, true);
  Step();
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"press"}));
  input_->MouseButton(0, false);
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"press", "stop"}));
  Steps(3);
  EXPECT_EQ(events.size(), 2u);
}

// Guards the jumps: the target line becomes first in view, a list no longer than the view cannot divide by
// a zero range, and SetItemInView inside the first window changes nothing.
TEST_F(UIWarpContentTest, JumpsAndZeroRange) {
  list_->visibleCount = 5;
  list_->Init(100);
  Step();
  list_->AimAtFirstPos(11);
  Step();
  EXPECT_NEAR(view_->content->anchoredPosition().y, 2000, 0.1f);
  EXPECT_EQ(list_->GetCurrentScrollPerLineIndex(), 10);

  list_->Init(5);  // as many entries as visible lines: range 0
  Step();
  list_->AimAtFirstPos(3);
  Step();
  EXPECT_EQ(view_->content->anchoredPosition().y, 0);
  EXPECT_TRUE(std::isfinite(view_->scroll->verticalNormalizedPosition()));
  EXPECT_EQ(Live(), (std::vector<int>{0, 1, 2, 3, 4}));

  list_->SetItemInView(4);
  EXPECT_EQ(view_->content->anchoredPosition().y, 0);
}

// Guards the snap step: with smoothing time = frame time, 3/6.8 of the distance to the anchor remains.
TEST_F(UIWarpContentTest, SnapKeepsThreeOverSixPointEight) {
  list_->CanLerp = true;
  list_->lerpType = UIWarpContent::LerpType::Vertical;
  view_->scroll->movementType = ScrollRect::MovementType::Unrestricted;
  list_->Init(100);
  Steps(2);
  Vector3 anchor = list_->motion.anchor;
  view_->content->SetAnchoredPosition({0, 68});
  Step();  // the content moved: no snap while it moves
  Step();
  float before = anchor.y - list_->Records()[0].ItemPoolCtrl->GetTransform().Position().y;
  Step();
  float after = anchor.y - list_->Records()[0].ItemPoolCtrl->GetTransform().Position().y;
  EXPECT_NEAR(after, before * 3 / 6.8f, 0.05f);
}

// Guards the per-list pool: two lists over one template get their own pools, and destroying one list
// leaves the other's rows alone.
TEST_F(UIWarpContentTest, OwnPoolPerList) {
  ScrollView other(E(), {400, 1000}, {400, 0});
  auto* second = other.viewObject->AddComponent<UIWarpContent>();
  second->arrangement = UIWarpContent::Arrangement::Vertical;
  second->scrollRect = other.scroll;
  second->content = other.content;
  second->goItemPrefab = prefab_.get();
  list_->Init(10);
  second->Init(10);
  Step();
  EXPECT_NE(list_->PoolName(), second->PoolName());
  EXPECT_EQ(list_->PoolName().rfind("Item", 0), 0u);
  std::string firstPool = list_->PoolName();
  auto& pools = gm_->GetGameModule<GameBase::PoolModule>(ModuleName::Pool);
  EXPECT_TRUE(pools.CheckPoolExist(firstPool));
  E().Destroy(list_);
  Steps(2);
  EXPECT_FALSE(pools.CheckPoolExist(firstPool));
  EXPECT_TRUE(pools.CheckPoolExist(second->PoolName()));
  int live = 0;
  for (const WarpItemData& r : second->Records())
    if (r.ItemPoolCtrl) ++live;
  EXPECT_EQ(live, 5);
}

// Guards the fixed-or-scrolling choice: with a grid layout on the content, a count up to FixMaxCount lays
// out fixed (grid on, scroll view and the list's image off), a larger one scrolls; the choice is made once.
TEST_F(UIWarpContentTest, GridLayoutDecidesOnceWhetherToScroll) {
  struct Case {
    int count;
    bool scrolls;
  } cases[] = {{5, false}, {6, true}};
  for (const Case& c : cases) {
    ScrollView view(E(), {400, 1000}, {400, 0});
    auto* grid = view.content->GetGameObject().AddComponent<GridLayoutGroup>();
    auto* list = MakeList(view.viewObject);
    list->scrollRect = view.scroll;
    list->content = view.content;
    list->Init(c.count);
    EXPECT_EQ(list->gridLayoutGroup.Get(), grid);
    EXPECT_EQ(grid->Enabled(), !c.scrolls) << c.count;
    EXPECT_EQ(view.scroll->Enabled(), c.scrolls) << c.count;
    EXPECT_EQ(view.viewObject->GetComponent<Image>()->raycastTarget, c.scrolls) << c.count;
    list->Init(c.scrolls ? 1 : 50);
    EXPECT_EQ(view.scroll->Enabled(), c.scrolls) << "decided at the first Init";
  }
}

// Guards the missing-parts message: the list stays uninitialised.
TEST_F(UIWarpContentTest, MissingTemplateLogs) {
  list_->goItemPrefab.Reset();
  list_->Init(5);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error,
                       "异常:请检测<" + list_->Name() +
                           ">对象上UIWarpContent对应ScrollRect、Content、GoItemPrefab 是否存在值...."),
            1);
  EXPECT_TRUE(list_->Records().empty());
}

// Guards the jump of a list without a direction: refused with its message, the content stays.
TEST_F(UIWarpContentTest, JumpWithoutArrangementIsRefused) {
  list_->visibleCount = 5;
  list_->Init(100);
  Step();
  list_->arrangement = UIWarpContent::Arrangement::Ignore;
  list_->AimAtFirstPos(11);
  Step();
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "not support type"), 1);
  EXPECT_EQ(view_->content->anchoredPosition().y, 0);
}

// Guards the script side: the row callback gets the self table first, the stop callback the scrollbar value
// and no self table.
TEST_F(UIWarpContentTest, ScriptCallbacks) {
  UIScript ui;
  ui.SetGlobal("list", list_);
  ui.Run(R"(
    log = {}
    local panel = {name = "panel"}
    list:AddInitFunction(panel)
    list.onInitializeItemLua = function(self, row, i) log[#log + 1] = self.name .. i end
    list.onStopLua = function(v) log[#log + 1] = "stop" .. tostring(v) end
    list.viewCount = 2
    list:Init(4)
  )");
  input_->MouseButton(0, true);
  Step();
  input_->MouseButton(0, false);
  Step();
  ui.Run("result = table.concat(log, ',')");
  EXPECT_EQ(ui.String("result"), "panel0,panel1,panel0,panel1,stop0");
  list_->onInitializeItem = nullptr;
}

// The level list fills the recycling list beneath it with 50 rows from the template alone, at its first
// frame, and leaves stop handlers that do nothing.
TEST_F(UIWarpContentTest, LevelScrollViewStartsFiftyEntries) {
  list_->onInitializeItem = nullptr;
  auto* levels = view_->viewObject->AddComponent<UILevelScrollView>();
  Step();
  EXPECT_EQ(levels->warpcontent.Get(), list_);
  EXPECT_EQ(list_->DataCount(), 50);
  EXPECT_FALSE(Live().empty());
  ASSERT_TRUE(list_->onStop);
  list_->onStop();
}

}  // namespace

namespace {

// Guards the vector-valued members: positions come back as {x, y, z} tables, the content as a rectangle
// with a {x, y} size, and a jump takes a position table.
TEST_F(UIWarpContentTest, VectorValuedScriptMembers) {
  UIScript ui;
  ui.SetGlobal("list", list_);
  list_->visibleCount = 5;
  ui.Run(R"(
    list:Init(100)
    local p = list:getLocalPositionByIndex(3)
    list:AimAtLastPos(10, 20, {x = -200, y = 0, z = 0})
    result = p.x .. "," .. p.y .. "," .. list.content.sizeDelta.y
  )");
  EXPECT_EQ(ui.String("result"), "0,-600,20000");
  Step();
  EXPECT_NEAR(view_->content->anchoredPosition().y, 0, 0.1f);  // p clamped to the start
}

}  // namespace

namespace {

// Guards the scene-file makers: a list described with its scroll view, a content path and an inline row
// template finds them once the tree is built and fills rows from the template; a bad arrangement is
// refused with a log line.
TEST_F(UIWarpContentTest, BuiltFromASceneDescription) {
  RegisterUIComponentTypes();
  auto description = nlohmann::json::parse(R"({
    "name": "ListView", "components": [
      {"type": "RectTransform", "sizeDelta": [240, 400]},
      {"type": "ScrollRect", "horizontal": false, "content": {"ref": "Content"}},
      {"type": "UIWarpContent", "arrangement": 1, "cellHeight": 80, "viewCount": 3, "lerpType": 7,
       "content": {"ref": "Content"}, "goItemPrefab": {"template": {"name": "Row", "components": [{"type": "RectTransform"}]}}}],
    "children": [{"name": "Content", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [240, 0]}]}]})");
  GameObject* view = SceneFile::BuildObject(E(), description, view_->canvasObject);
  ASSERT_TRUE(view);
  auto* list = view->GetComponent<UIWarpContent>();
  auto* scroll = view->GetComponent<ScrollRect>();
  ASSERT_TRUE(list && scroll);
  EXPECT_EQ(scroll->content(), list->content.Get());
  EXPECT_EQ(list->scrollRect.Get(), scroll);
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_EQ(list->lerpType, UIWarpContent::LerpType::Grid);
  EXPECT_TRUE(log_.Contains("lerpType 7 is out of range"));
  list->Init(100);
  EXPECT_EQ(list->Records()[2].ItemPoolCtrl->GetGameObject().Name(), "Row2");
  EXPECT_EQ(list->Records()[2].ItemPoolCtrl->GetTransform().LocalPosition().y, -160);
  Step();
  // The content stays at the view's top-left corner.
  EXPECT_EQ(list->content->anchoredPosition(), Vector2(0, 0));
  EXPECT_EQ(list->content->GetTransform().LocalPosition(), Vector3(-120, 200, 0));
}

}  // namespace

namespace {

// Guards the zero settings a script or file may give: no rows per line and no stride lay out one row per
// line at line 0 instead of dividing by zero.
TEST_F(UIWarpContentTest, ZeroLineWidthAndStrideDoNotDivide) {
  list_->maxPerLine = 0;
  list_->cellHeight = 0;
  list_->Init(10);
  ScrollTo(300);
  EXPECT_EQ(list_->GetCurrentScrollPerLineIndex(), 0);
  EXPECT_EQ(list_->getLocalPositionByIndex(3), Vector3(0, 0, 0));
  EXPECT_EQ(Live(), (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
