#include "ui/UIGroupWarpContent.h"

#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/core/SceneFile.h"
#include "frame/ModuleName.h"
#include "frame/PoolModule.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/ScrollView.h"
#include "tests/ui/UIScript.h"
#include "ui/UIComponentTypes.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;
using testing_support::ScrollView;

std::shared_ptr<GameObjectTemplate> Template(const char* name) {
  return std::make_shared<GameObjectTemplate>(
      name,
      nlohmann::json{{"name", name},
                     {"components",
                      {{{"type", "RectTransform"}, {"anchorMin", {0, 1}}, {"anchorMax", {0, 1}}, {"pivot", {0, 1}}}}}});
}

// A started frame and a 400 × 1000 view over groups with headers 50 high, items 100 high and gaps of 10;
// the band is 200 below the top edge unless a test widens it.
class UIGroupWarpContentTest : public testing_support::FrameFixture {
 protected:
  UIGroupWarpContentTest() {
    RegisterCanvasComponentTypes();
    StartFrame();
    view_ = std::make_unique<ScrollView>(E(), Vector2{400, 1000}, Vector2{400, 0});
    view_->scroll->horizontal = false;
    view_->scroll->movementType = ScrollRect::MovementType::Unrestricted;
    list_ = MakeList(*view_);
  }
  UIGroupWarpContent* MakeList(ScrollView& view) {
    auto* list = view.viewObject->AddComponent<UIGroupWarpContent>();
    list->scrollRect = view.scroll;
    list->content = view.content;
    list->goItemPrefab = item_.get();
    list->goHeaderPrefab = header_.get();
    list->headerHeight = 50;
    list->cellHeight = 100;
    list->heightSpace = 10;
    list->onInitializeItem = [this](GameObject*, const std::string& name, int i, bool open) {
      calls_.push_back(name + std::to_string(i) + (open ? "+" : ""));
    };
    return list;
  }
  // The local y of a live record's row, or +1 when it has none.
  static float RowY(const GroupWarpItemData& r) {
    return r.ItemPoolCtrl ? r.ItemPoolCtrl->GetTransform().LocalPosition().y : 1.f;
  }
  const GroupWarpItemData& Header(int g) const { return list_->Groups()[static_cast<size_t>(g)]; }
  void ScrollTo(float y) {
    view_->content->SetAnchoredPosition({0, y});
    Step();
  }

  std::unique_ptr<ScrollView> view_;
  std::shared_ptr<GameObjectTemplate> item_ = Template("Item");
  std::shared_ptr<GameObjectTemplate> header_ = Template("Header");
  UIGroupWarpContent* list_;
  std::vector<std::string> calls_;
};

// Guards the layout of closed groups and the toggle: headers stack with their gaps, a click opens group 0
// with items 0 to 2 below its header and pushes the later headers down by three item strides.
TEST_F(UIGroupWarpContentTest, InitAndClickHeader) {
  list_->viewPixel = 1000;
  list_->Init({3, 0, 2});
  Step();
  EXPECT_FLOAT_EQ(view_->content->sizeDelta().y, 3 * 50 + 2 * 10);
  EXPECT_EQ(RowY(Header(0)), 0);
  EXPECT_EQ(RowY(Header(1)), -60);
  EXPECT_EQ(RowY(Header(2)), -120);
  for (const GroupWarpItemData& h : list_->Groups())
    for (const GroupWarpItemData& i : h.ChildItemList) EXPECT_FALSE(i.ItemPoolCtrl);
  calls_.clear();
  list_->ClickHeader(0);
  EXPECT_EQ(calls_, (std::vector<std::string>{"Header0+", "Item0", "Item1", "Item2"}));
  EXPECT_EQ(RowY(Header(0).ChildItemList[0]), -60);
  EXPECT_EQ(RowY(Header(0).ChildItemList[2]), -280);
  EXPECT_EQ(RowY(Header(2)), -120 - 3 * 110);
  EXPECT_FLOAT_EQ(view_->content->sizeDelta().y, 3 * 110 + 3 * 50 + 2 * 10);
  // Headers draw over items: the header rows are the last children.
  GameObject& holder = view_->content->GetGameObject();
  EXPECT_EQ(&holder.GetChild(holder.ChildCount() - 1)->GetTransform(), &Header(2).ItemPoolCtrl->GetTransform());
}

// Guards the pinned header: above the top edge it sits at the edge, and the end of its group pushes it up.
TEST_F(UIGroupWarpContentTest, PinnedHeaderFollowsTheEndOfItsGroup) {
  list_->Init({3, 0, 2});
  Step();
  list_->ClickHeader(0);  // extent 50 + 3 × 110 = 380
  struct Case {
    float scroll, headerY;
  } cases[] = {{100, -100}, {300, -300}, {350, -330}};
  for (const Case& c : cases) {
    ScrollTo(c.scroll);
    EXPECT_EQ(RowY(Header(0)), c.headerY) << c.scroll;
  }
  ScrollTo(500);  // the whole group is above the band
  EXPECT_FALSE(Header(0).ItemPoolCtrl);
}

// Guards the index conversions, the range checks and the renumbering of later groups' items.
TEST_F(UIGroupWarpContentTest, IndicesAndEdits) {
  list_->Init({3, 0, 2});
  Step();
  EXPECT_EQ(list_->GetItemGroupId(3), 2);
  EXPECT_EQ(list_->GetItemIndexInGroup(3), 0);
  EXPECT_EQ(list_->GetItemGroupId(5), -1);
  EXPECT_EQ(list_->GetItemIndexInGroup(5), -1);
  list_->SetGroupOpen(3, true);
  EXPECT_EQ(list_->GetGroupCount(3), -1);
  list_->DelItem(0, 4);
  EXPECT_EQ(list_->GetGroupCount(0), 3);
  list_->AddItem(1, 2);
  EXPECT_EQ(Header(2).ChildItemList[0].Index, 5);
  EXPECT_EQ(Header(2).ChildItemList[1].Index, 6);
  list_->AddHeader(-1);
  EXPECT_EQ(list_->GetGroupCount(3), 0);
  EXPECT_TRUE(Header(3).IsOpen);
}

// Guards the mend: each list has its own two pools, so destroying one list leaves the other's rows alone.
TEST_F(UIGroupWarpContentTest, OwnPoolsPerList) {
  ScrollView other(E(), {400, 1000}, {400, 0});
  auto* second = MakeList(other);
  list_->Init({1});
  second->Init({1});
  Step();
  EXPECT_NE(list_->PoolNames().at("Header"), second->PoolNames().at("Header"));
  auto& pools = gm_->GetGameModule<GameBase::PoolModule>(ModuleName::Pool);
  std::string gone = list_->PoolNames().at("Item");
  E().Destroy(list_);
  Steps(2);
  EXPECT_FALSE(pools.CheckPoolExist(gone));
  EXPECT_TRUE(pools.CheckPoolExist(second->PoolNames().at("Item")));
  EXPECT_TRUE(second->Groups()[0].ItemPoolCtrl);
}

// Guards the script side: the row callback gets the self table, the template name, the index and the flag.
TEST_F(UIGroupWarpContentTest, ScriptCallbacks) {
  UIScript ui;
  ui.SetGlobal("list", list_);
  ui.Run(R"(
    log = {}
    list:AddInitFunction({tag = "p"})
    list.onInitializeItemLua = function(self, row, name, i, open) log[#log + 1] = self.tag .. name .. i .. tostring(open) end
    list:Init({1, 1})
    list:ClickHeader(1)
    result = table.concat(log, ",")
  )");
  EXPECT_EQ(ui.String("result"), "pHeader0false,pHeader1false,pHeader1true,pItem1false");
}

// Guards the scene-file maker: the settings, the scroll view on the list's own object, the content by path
// and the two inline templates reach the list, which then lays out from them; a bad lerp type is refused.
TEST_F(UIGroupWarpContentTest, BuiltFromASceneDescription) {
  RegisterUIComponentTypes();
  auto description = nlohmann::json::parse(R"({
    "name": "Groups", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 1000]},
      {"type": "ScrollRect", "horizontal": false, "content": {"ref": "Content"}},
      {"type": "UIGroupWarpContent", "cellHeight": 100, "headerHeight": 50, "heightSpace": 10,
       "viewPixel": 1000, "topHover": false, "lerpType": 5, "content": {"ref": "Content"},
       "goItemPrefab": {"template": {"name": "Row", "components": [{"type": "RectTransform"}]}},
       "goHeaderPrefab": {"template": {"name": "Title", "components": [{"type": "RectTransform"}]}}}],
    "children": [{"name": "Content", "components": [
      {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [400, 0]}]}]})");
  GameObject* view = SceneFile::BuildObject(E(), description, nullptr);
  ASSERT_TRUE(view);
  auto* list = view->GetComponent<UIGroupWarpContent>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->scrollRect.Get(), view->GetComponent<ScrollRect>());
  EXPECT_EQ(list->content.Get(), view->FindChild("Content")->GetComponent<RectTransform>());
  EXPECT_FALSE(list->topHover);
  EXPECT_EQ(list->lerpType, UIGroupWarpContent::LerpType::Grid);
  EXPECT_TRUE(log_.Contains("lerpType 5 is out of range"));
  list->Init({2, 1});
  Step();
  list->ClickHeader(0);
  Step();
  EXPECT_FLOAT_EQ(list->content->sizeDelta().y, 2 * 50 + 2 * 100 + 3 * 10);
  ASSERT_TRUE(list->Groups()[0].ItemPoolCtrl);
  EXPECT_EQ(list->Groups()[0].Name, "Title");
  EXPECT_EQ(list->Groups()[0].ChildItemList.at(1).Name, "Row");
}

}  // namespace
