#include "ui/UIRingWrapContent.h"

#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/SceneFile.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/UIScript.h"
#include "ui/UIComponentTypes.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

// A ring at the world origin (no canvas: screen pixels are world units) with ten entries of 30° from 90°,
// four in view, radius 10.
class UIRingWrapContentTest : public testing_support::EngineFixture {
 protected:
  UIRingWrapContentTest() {
    RegisterCanvasComponentTypes();
    GameObject* ring = E().CreateObject("Ring");
    RectTransform::Ensure(*ring)->SetSizeDelta({400, 400});
    content_ = RectTransform::Ensure(*E().CreateObject("Content", ring));
    list_ = ring->AddComponent<UIRingWrapContent>();
    list_->m_Content = content_;
    list_->m_ItemPrefab = prefab_.get();
    list_->m_OneItemAngle = 30;
    list_->m_StartAngle = 90;
    list_->onInitializeItem = [this](GameObject* row, int i) {
      calls_.push_back(row->Name() + "@" + std::to_string(i));
    };
  }
  std::vector<int> Live() const {
    std::vector<int> out;
    for (const auto& r : list_->Records())
      if (r.ItemObj) out.push_back(r.Index);
    return out;
  }
  PointerEventData At(Vector2 p, Vector2 delta = {0, 0}) {
    PointerEventData d;
    d.position = p;
    d.delta = delta;
    return d;
  }

  std::shared_ptr<GameObjectTemplate> prefab_ = std::make_shared<GameObjectTemplate>(
      "Cell", nlohmann::json{{"name", "Cell"}, {"components", {{{"type", "RectTransform"}}}}});
  RectTransform* content_;
  UIRingWrapContent* list_;
  std::vector<std::string> calls_;
};

// Guards the entry angles, the arcs and the window: a turn to −95° (index 3) keeps rows 2 to 6 and
// destroys 0 and 1; the content turns with it.
TEST_F(UIRingWrapContentTest, AnglesArcsAndWindow) {
  list_->InitItem(10);
  EXPECT_EQ(Live(), (std::vector<int>{0, 1, 2, 3}));
  Vector3 p0 = list_->Records()[0].ItemObj->GetTransform().LocalPosition();
  Vector3 p3 = list_->Records()[3].ItemObj->GetTransform().LocalPosition();
  EXPECT_NEAR(p0.x, 0, 1e-4);
  EXPECT_NEAR(p0.y, 10, 1e-4);
  EXPECT_NEAR(p3.x, -10, 1e-4);
  EXPECT_NEAR(p3.y, 0, 1e-4);
  EXPECT_FLOAT_EQ(list_->ViewBound().min(), 90);
  EXPECT_FLOAT_EQ(list_->ViewBound().max(), 210);
  EXPECT_FLOAT_EQ(list_->ContentBound().max(), 390);
  calls_.clear();
  list_->SetTurn(-95);
  list_->UpdateItemPostion();
  EXPECT_EQ(Live(), (std::vector<int>{2, 3, 4, 5, 6}));
  EXPECT_EQ(calls_, (std::vector<std::string>{"Cell4@4", "Cell5@5", "Cell6@6"}));
  EXPECT_NEAR(content_->GetTransform().EulerAngles().z, 265, 1e-3);
  Vector3 p6 = list_->Records()[6].ItemObj->GetTransform().LocalPosition();  // 90° + 180°
  EXPECT_NEAR(p6.x, 0, 1e-4);
  EXPECT_NEAR(p6.y, -10, 1e-4);
}

// Guards the spring-back: bounded and clockwise, a turn past the first entry heads back to 0 with the
// smoothing time; counter-clockwise or looping rings stay where they are.
TEST_F(UIRingWrapContentTest, SpringsBackOnlyWhenBoundedClockwise) {
  struct Case {
    int direction, showType;
    bool springs;
  } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}};
  for (const Case& c : cases) {
    list_->SetDirection(c.direction);
    list_->SetShowType(c.showType);
    list_->InitItem(10);
    list_->SetTurn(20);
    Step();
    if (c.springs) {
      EXPECT_EQ(list_->TargetAngle(), 0);
      EXPECT_LT(list_->CurrentAngle(), 20);
      Steps(120);
      EXPECT_NEAR(list_->CurrentAngle(), 0, 0.01);
    } else {
      EXPECT_EQ(list_->TargetAngle(), 20);
      EXPECT_EQ(list_->CurrentAngle(), 20);
    }
  }
}

// Guards the drag: the turn follows the unsigned angle from straight up, and a point at the pivot, whose
// angle is undefined, leaves the target alone.
TEST_F(UIRingWrapContentTest, DragTurnsByTheAngleFromUp) {
  list_->InitItem(10);
  PointerEventData begin = At({0, 100});
  list_->OnBeginDrag(begin);
  PointerEventData right = At({100, 0}, {100, -100});
  list_->OnDrag(right);
  EXPECT_NEAR(list_->TargetAngle(), 90, 1e-3);
  PointerEventData pivot = At({0, 0}, {-100, 0});
  list_->OnDrag(pivot);
  EXPECT_NEAR(list_->TargetAngle(), 90, 1e-3);
}

// Guards the edits: a removal renumbers and redraws the later rows, a clear then an add gives index 0, and
// UpdateItemData's 1-based index ignores 0.
TEST_F(UIRingWrapContentTest, EditsRenumber) {
  list_->InitItem(10);
  list_->SetTurn(-150);  // index 5
  list_->UpdateItemPostion();
  calls_.clear();
  list_->DelItem(2);
  EXPECT_EQ(list_->Count(), 9);
  EXPECT_EQ(Live(), (std::vector<int>{4, 5, 6, 7, 8}));
  EXPECT_EQ(calls_.front(), "Cell5@4");  // the old row of entry 5, now entry 4, redrawn
  list_->ClearItems();
  list_->AddItem();
  ASSERT_EQ(list_->Count(), 1);
  EXPECT_EQ(list_->Records()[0].Index, 0);

  list_->InitItem(3);
  UIScript ui;
  ui.SetGlobal("ring", list_);
  ui.Run(R"(
    hits = 0
    ring.onInitializeItemLua = function(self, row, i) hits = hits + 1; first = tostring(self) end
    ring:UpdateItemData(0, nil)
    ring:UpdateItemData(1, nil)
    result = hits .. first
  )");
  EXPECT_EQ(ui.String("result"), "1nil");
}

// Guards the scene-file maker: angles, radius, view size, direction and show type, the content and viewport
// by path and the inline row template reach the ring, which then shows its window from them.
TEST_F(UIRingWrapContentTest, BuiltFromASceneDescription) {
  RegisterUIComponentTypes();
  auto description = nlohmann::json::parse(R"({
    "name": "Dial", "components": [
      {"type": "RectTransform", "sizeDelta": [400, 400]},
      {"type": "UIRingWrapContent", "m_Radius": 20, "m_StartAngle": 90, "m_OneItemAngle": 30, "m_ViewItemNum": 3,
       "m_ItemOffsetAngle": 5, "m_Direction": 1, "m_ShowType": 1, "m_Content": {"ref": "Content"},
       "m_Viewport": {"ref": "Viewport"},
       "m_ItemPrefab": {"template": {"name": "Slot", "components": [{"type": "RectTransform"}]}}}],
    "children": [{"name": "Content", "components": [{"type": "RectTransform"}]},
                 {"name": "Viewport", "components": [{"type": "RectTransform", "sizeDelta": [100, 100]}]}]})");
  GameObject* dial = SceneFile::BuildObject(E(), description, nullptr);
  ASSERT_TRUE(dial);
  auto* ring = dial->GetComponent<UIRingWrapContent>();
  ASSERT_TRUE(ring);
  EXPECT_EQ(ring->m_Content.Get(), dial->FindChild("Content")->GetComponent<RectTransform>());
  EXPECT_FLOAT_EQ(ring->m_Radius, 20);
  ring->InitItem(6);
  EXPECT_FLOAT_EQ(ring->ViewBound().max(), 90 + 3 * 30 + 2 * 5);
  ASSERT_TRUE(ring->Records()[0].ItemObj);
  EXPECT_EQ(ring->Records()[0].ItemObj->Name(), "Slot0");
  // Counter-clockwise: the second entry sits 35° past the start the other way round, at 55°.
  const Vector3 p1 = ring->Records()[1].ItemObj->GetTransform().LocalPosition();
  EXPECT_NEAR(p1.x, 20 * std::cos(glm::radians(55.f)), 1e-3);
  EXPECT_NEAR(p1.y, 20 * std::sin(glm::radians(55.f)), 1e-3);
}

}  // namespace
