#include "ui/ScrollViewLayout.h"

#include "frame/bind/FrameServiceBindings.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScrollView.h"
#include "tests/ui/UIScript.h"

#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

namespace {

using namespace engine;

// A horizontal strip of three entries 3 world units apart (canvas units are 0.01), an anchor 0.4 to the
// right of the middle one, and a script function counting the finished snaps.
class ScrollViewLayoutTest : public testing_support::EngineFixture {
 protected:
  ScrollViewLayoutTest() : view_(E(), {900, 300}, {900, 300}) {
    view_.scroll->movementType = ScrollRect::MovementType::Unrestricted;
    for (int i = 0; i < 3; ++i) {
      GameObject* entry = E().CreateObject("Entry" + std::to_string(i), &view_.content->GetGameObject());
      entry->GetTransform().SetLocalPosition({300.f * static_cast<float>(i), -150, 0});
    }
    Step();  // the canvas takes its world scale
    anchor_ = E().CreateObject("Anchor");
    anchor_->GetTransform().SetPosition(EntryWorld(1) + Vector3(0.4f, 0.25f, 0));
    layout_ = view_.viewObject->AddComponent<ScrollViewLayout>();
    layout_->scroll = view_.scroll;
    layout_->anchorObject = anchor_;
    layout_->lerpType = ScrollViewLayout::LerpType::Horizontal;
    layout_->CanLerp = true;
    script_.Run("snaps = 0; function done() snaps = snaps + 1 end");
    layout_->SetRefreshFunc(script_.Function("done"));
  }
  Vector3 EntryWorld(int i) { return view_.content->GetGameObject().GetChild(i)->GetTransform().Position(); }
  Transform& Content() { return view_.content->GetGameObject().GetTransform(); }

  testing_support::ScrollView view_;
  UIScript script_;
  GameObject* anchor_;
  ScrollViewLayout* layout_;
};

// While the content glides 0.5 units a frame or more nothing snaps; then the nearest entry converges on
// the anchor along x only, and the script hears the end exactly once.
TEST_F(ScrollViewLayoutTest, SnapsOnceTheGlideSlowsDown) {
  PointerEventData data;
  layout_->OnBeginDrag(data);
  Step();
  layout_->OnEndDrag(data);
  const float y = Content().Position().y;
  for (int i = 0; i < 2; ++i) {
    Vector3 before = Content().Position();
    Content().SetPosition(before + Vector3(0.6f, 0, 0));  // the glide of the release
    Step();
    EXPECT_NEAR(Content().Position().x, before.x + 0.6f, 1e-4f);
  }
  const float gap = anchor_->GetTransform().Position().x - EntryWorld(1).x;
  Step();
  EXPECT_NEAR(anchor_->GetTransform().Position().x - EntryWorld(1).x, gap * 0.7366f, 1e-3f);
  Steps(60);
  EXPECT_NEAR(EntryWorld(1).x, anchor_->GetTransform().Position().x, 0.03f);
  EXPECT_EQ(Content().Position().y, y);
  EXPECT_EQ(script_.Number("snaps"), 1);
  EXPECT_EQ(layout_->anchorIndex, 1);
  EXPECT_TRUE(view_.scroll->inertia);
}

// A jump aligns x (and with Vertical y as well); an index without an entry moves nothing.
TEST_F(ScrollViewLayoutTest, LerpToIndexJumpsAtOnce) {
  layout_->CanLerp = false;
  Step();
  layout_->LerpToIndex(2);
  EXPECT_FLOAT_EQ(EntryWorld(2).x, anchor_->GetTransform().Position().x);
  const Vector3 at = Content().Position();
  layout_->LerpToIndex(3);
  layout_->LerpToIndex(-1);
  EXPECT_EQ(Content().Position(), at);
  layout_->lerpType = ScrollViewLayout::LerpType::Vertical;
  layout_->LerpToIndex(0);
  EXPECT_FLOAT_EQ(EntryWorld(0).x, anchor_->GetTransform().Position().x);
  EXPECT_FLOAT_EQ(EntryWorld(0).y, anchor_->GetTransform().Position().y);
  EXPECT_EQ(layout_->getClosestIndex(), 0);
}

// Guards the script's entry templates: a script sets `itemPrefab` for Create and passes a template of its own
// to CreateWithGameobject, which puts the entry first; both callbacks receive the new entry.
TEST_F(ScrollViewLayoutTest, ScriptCreatesEntriesFromTemplates) {
  auto card = std::make_shared<GameObjectTemplate>("Card", nlohmann::json{{"name", "Card"}});
  auto badge = std::make_shared<GameObjectTemplate>("Badge", nlohmann::json{{"name", "Badge"}});
  layout_->LayoutParent = &view_.content->GetGameObject();
  BindFrameServices(script_.lua.L());  // templates are the frame's script values
  script_.SetGlobal("layout", layout_);
  script_.SetGlobal("card", card.get());
  script_.SetGlobal("badge", badge.get());
  script_.Run(R"(
    made = {}
    layout.itemPrefab = card
    same = tostring(layout.itemPrefab == card)
    layout:Create(function(entry) made[#made + 1] = entry.name end)
    layout:CreateWithGameobject(badge, function(entry) made[#made + 1] = entry.name end)
    made = table.concat(made, ",")
  )");
  EXPECT_EQ(script_.String("made"), "Card,Badge");
  EXPECT_EQ(script_.String("same"), "true");
  EXPECT_EQ(view_.content->GetGameObject().GetChild(0)->Name(), "Badge");
}

// The arc: an entry 1 unit from the anchor has scale 0.75 and sits 0.1 below it; 4 units away, 0.5 and 0.4.
TEST_F(ScrollViewLayoutTest, BottomLayoutShrinksAndSinks) {
  GameObject* strip = E().CreateObject("Strip");
  auto* bottom = strip->AddComponent<BottomScrollViewLayout>();
  bottom->scrollRect = view_.scroll;
  bottom->anchorObject = anchor_;
  const Vector3 a = anchor_->GetTransform().Position();
  Step();  // records the start positions
  GameObject* near = view_.content->GetGameObject().GetChild(0);
  GameObject* far = view_.content->GetGameObject().GetChild(1);
  near->GetTransform().SetPosition(a + Vector3(1, 0, 0));
  far->GetTransform().SetPosition(a + Vector3(-4, 3, 0));
  Step();
  EXPECT_FLOAT_EQ(near->GetTransform().LocalScale().x, 0.75f);
  EXPECT_NEAR(near->GetTransform().Position().y, a.y - 0.1f, 1e-4f);
  EXPECT_FLOAT_EQ(far->GetTransform().LocalScale().x, 0.5f);
  EXPECT_NEAR(far->GetTransform().Position().y, a.y - 0.4f, 1e-4f);
}

}  // namespace
