#include "ui/UIDiffSizeWarpContent.h"

#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/script/LuaState.h"
#include "frame/bind/FrameServiceBindings.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/ScrollView.h"
#include "tests/ui/UIScript.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;
using View = testing_support::BasicScrollView<ReScrollRect>;

// Records the entries the click test picks.
class RecordingList : public UIDiffSizeWarpContent {
 public:
  std::vector<int> clicks;
  void OnClick(int index) override { clicks.push_back(index); }
};

// A started frame (for the pool module) and a 400 × 300 vertical view with a vertical scrollbar; the list
// sits on the view's object and finds its scroll rect there. Row spacing 10.
class UIDiffSizeWarpContentTest : public testing_support::FrameFixture {
 protected:
  UIDiffSizeWarpContentTest() {
    RegisterCanvasComponentTypes();
    StartFrame();
    view_ = std::make_unique<View>(E(), Vector2{400, 300}, Vector2{400, 0});
    bar_ = E().CreateObject("Bar", view_->canvasObject)->AddComponent<Scrollbar>();
    view_->scroll->SetVerticalScrollbar(bar_);
    prefab_ = std::make_shared<GameObjectTemplate>(
        "Row", nlohmann::json{
                   {"name", "Row"},
                   {"components",
                    {{{"type", "RectTransform"}, {"anchorMin", {0, 1}}, {"anchorMax", {0, 1}}, {"pivot", {0, 1}}}}}});
    list_ = view_->viewObject->AddComponent<RecordingList>();
    list_->itemPrefab = prefab_.get();
    list_->spacing = {0, 10};
    list_->needMoveTop = false;
    list_->onInitializeItem = [this](GameObject* row, int i) {
      rows_.push_back(row->Name() + "@" + std::to_string(i));
    };
  }
  std::vector<int> Live() const {
    std::vector<int> out;
    for (const ListItemData& e : list_->Entries())
      if (e.ItemPoolCtrl) out.push_back(e.index);
    return out;
  }
  void AddHeights(std::initializer_list<float> heights) {
    int i = static_cast<int>(list_->Entries().size());
    for (float h : heights) list_->AddItem(i++, {400, h});
  }
  // A drag that ends where it began (pull distance 0).
  void Pull() {
    PointerEventData d;
    d.position = {667, 375};
    view_->scroll->OnBeginDrag(d);
    view_->scroll->OnEndDrag(d);
  }

  std::unique_ptr<View> view_;
  Scrollbar* bar_;
  std::shared_ptr<GameObjectTemplate> prefab_;
  RecordingList* list_;
  std::vector<std::string> rows_;
};

// Guards the running sums: content height, the inclusive window at the top and the first visible entry.
TEST_F(UIDiffSizeWarpContentTest, SizesWindowAndFirstVisible) {
  AddHeights({100, 50, 200, 80});
  EXPECT_FLOAT_EQ(list_->Content()->sizeDelta().y, 470);
  EXPECT_EQ(list_->RowsToShow(0), 4);
  EXPECT_EQ(Live(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(rows_.front(), "Row0@0");
  struct Case {
    float y;
    int first;
  } cases[] = {{0, 0}, {119, 0}, {125, 1}, {180, 2}, {10000, 0}};
  for (const Case& c : cases) {
    list_->Content()->SetAnchoredPosition({0, c.y});
    EXPECT_EQ(list_->FirstVisible(), c.first) << c.y;
  }
  EXPECT_EQ(list_->Entries()[2].ItemPoolCtrl->GetGameObject().GetComponent<RectTransform>()->anchoredPosition().y,
            -170);
}

// Guards the click test: the click, taken from the view's top-left corner and the scroll, picks the first
// shown row whose centre-anchored rectangle holds it; rows scrolled out of the window and misses pick nothing.
TEST_F(UIDiffSizeWarpContentTest, ClickPicksTheShownRowUnderThePointer) {
  auto cell = std::make_shared<GameObjectTemplate>(
      "Cell",
      nlohmann::json{{"name", "Cell"}, {"components", {{{"type", "RectTransform"}, {"sizeDelta", {400, 100}}}}}});
  list_->itemPrefab = cell.get();
  PointerEventData d;
  d.position = {667, 305};
  list_->OnPointerClick(d);  // not initialised yet
  AddHeights({100, 100, 100, 100});
  Step();  // lays the canvas out
  // The view's top-left corner is at screen (467, 525); the content is 400 × 440.
  struct Case {
    float contentY;
    Vector2 click;
    std::vector<int> picked;
  } cases[] = {
      {0, {667, 305}, {0}}, {0, {667, 195}, {1}}, {0, {917, 305}, {}}, {125, {667, 430}, {}}, {125, {667, 320}, {1}}};
  for (const Case& c : cases) {
    list_->clicks.clear();
    list_->Content()->SetAnchoredPosition({0, c.contentY});
    list_->Refresh();
    d.position = c.click;
    list_->OnPointerClick(d);
    EXPECT_EQ(list_->clicks, c.picked) << c.contentY << " " << c.click.y;
  }
  // A script may run the click handling itself with a pointer event table.
  list_->clicks.clear();
  UIScript ui;
  ui.SetGlobal("list", list_);
  ui.Run("list:OnPointerClick({position = {x = 667, y = 320}})");
  EXPECT_EQ(list_->clicks, std::vector<int>{1});
}

// Guards the mend: appending with needMoveTop resizes first, so the scroll reaches the new end and the new
// row is live; a list shorter than the view does not scroll.
TEST_F(UIDiffSizeWarpContentTest, AppendScrollsToTheNewEnd) {
  list_->needMoveTop = true;
  AddHeights({100});
  EXPECT_EQ(list_->Content()->anchoredPosition().y, 0);
  AddHeights({100, 100, 100, 100});
  EXPECT_FLOAT_EQ(list_->Content()->anchoredPosition().y, 5 * 110 - 300);
  EXPECT_EQ(Live().back(), 4);
}

// Guards the history load: an empty queue asks the script once per pull, a second pull within the 1 s
// cooldown does nothing, and a queued batch lands 0.2 s after its pull above the old entries, which are
// renumbered after it, with the view shifted to keep the old first row in place.
TEST_F(UIDiffSizeWarpContentTest, HistoryLoad) {
  LuaState lua;
  lua.Start();
  lua.DoString("asks = 0; added = 0; function ask() asks = asks + 1 end; function done() added = added + 1 end", "t");
  auto global = [&](const char* name) {
    lua_getglobal(lua.L(), name);
    LuaFunction f(LuaRef(lua.L(), -1));
    lua_pop(lua.L(), 1);
    return f;
  };
  auto number = [&](const char* name) {
    lua_getglobal(lua.L(), name);
    double v = lua_tonumber(lua.L(), -1);
    lua_pop(lua.L(), 1);
    return v;
  };
  list_->onLoadHistoryItemLua = global("ask");
  list_->onHistoryAddLua = global("done");
  AddHeights({100, 100, 100, 100});
  Step();
  ASSERT_EQ(bar_->value(), 1.f);
  Pull();
  Pull();
  EXPECT_EQ(number("asks"), 1);
  Steps(70);  // past the cooldown
  for (int i = 0; i < 3; ++i) list_->AddItem(i, {400, 50}, 0);
  Pull();
  EXPECT_EQ(number("asks"), 1);  // the queue had entries: no question
  Step(0.1);
  EXPECT_EQ(list_->Entries().size(), 4u);
  Step(0.15);
  ASSERT_EQ(list_->Entries().size(), 7u);
  EXPECT_EQ(number("added"), 1);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(list_->Entries()[static_cast<size_t>(i)].index, i);
  EXPECT_FLOAT_EQ(list_->Content()->sizeDelta().y, 4 * 110 + 3 * 60);
  EXPECT_NEAR(list_->Content()->anchoredPosition().y, 180, 1e-3);
}

// Guards the other types: 5 only initialises, queued entries wait while the list is empty.
TEST_F(UIDiffSizeWarpContentTest, TypesAndEmptyList) {
  list_->AddItem(0, {400, 50}, 5);
  EXPECT_TRUE(list_->Initialized());
  EXPECT_TRUE(list_->Entries().empty());
  list_->AddItem(0, {400, 50}, 0);
  Step();
  Pull();
  Steps(30);
  EXPECT_EQ(list_->lstTopData.size(), 1u);
  EXPECT_TRUE(list_->Entries().empty());
}

// Guards the script side: sizes come as {x, y} tables, the type argument is optional.
TEST_F(UIDiffSizeWarpContentTest, ScriptAddItem) {
  UIScript ui;
  ui.SetGlobal("list", list_);
  ui.Run("list:AddItem(0, {x = 400, y = 100}); list:AddItem(1, {x = 400, y = 50}, 1); list:AddItem(9, {y = 5}, 0)");
  ASSERT_EQ(list_->Entries().size(), 2u);
  EXPECT_EQ(list_->Entries()[1].itemSize, Vector2(400, 50));
  EXPECT_EQ(list_->lstTopData.size(), 1u);
}

// Guards the entry lists and template from scripts: lstData reads as tables with the live rows' handles, a
// written list replaces the entries (their rows given back, the new ones laid out anew), lstTopData and
// itemPrefab read and write.
TEST_F(UIDiffSizeWarpContentTest, ScriptEntryListsAndTemplate) {
  AddHeights({100, 50});
  Step();
  UIScript ui;
  BindFrameServices(ui.lua.L());  // the row handles are the frame's pool controls
  ui.SetGlobal("list", list_);
  ui.Run(R"(
    local data = list.lstData
    first = data[1].index .. ":" .. data[2].itemSize.y .. ":" .. tostring(data[1].ItemPoolCtrl ~= nil)
    list.lstData = {{index = 7, itemSize = {x = 400, y = 120}}, {index = 8, itemSize = {x = 400, y = 30}},
                    {index = 9, itemSize = {x = 400, y = 500}}}
    list.lstTopData = {{index = 3, itemSize = {x = 1, y = 2}}}
    prefab = list.itemPrefab.name
    list.itemPrefab = nil
  )");
  EXPECT_EQ(ui.String("first"), "0:50:true");
  ASSERT_EQ(list_->Entries().size(), 3u);
  EXPECT_EQ(list_->Entries()[1].itemSize, Vector2(400, 30));
  EXPECT_FLOAT_EQ(list_->Content()->sizeDelta().y, 120 + 30 + 500 + 3 * 10);
  EXPECT_EQ(Live(), (std::vector<int>{7, 8, 9}));
  ASSERT_EQ(list_->lstTopData.size(), 1u);
  EXPECT_EQ(list_->lstTopData[0].index, 3);
  EXPECT_EQ(ui.String("prefab"), "Row");
  EXPECT_FALSE(list_->itemPrefab);
}

}  // namespace
