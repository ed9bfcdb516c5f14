#include "engine/canvas/RectTransform.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/UIScript.h"
#include "ui/AnimationCurveHelper.h"
#include "ui/MyDragObject.h"
#include "ui/SmoothTranslateSortObj.h"

#include <string>

namespace {

using namespace engine;

class DragAidsTest : public testing_support::EngineFixture {
 protected:
  PointerEventData Delta(Vector2 d) {
    PointerEventData e;
    e.delta = d;
    return e;
  }
  // A full drag of one step: begin, drag, end, release.
  void Drag(MyDragObject& drag, Vector2 d) {
    PointerEventData e = Delta(d);
    drag.OnBeginDrag(e);
    drag.OnDrag(e);
    drag.OnEndDrag(e);
    drag.OnPointerUp(e);
  }
};

// Guards follow mode: the element follows the pointer sideways with y held at 60 (the scales count as 1
// before the UI root measured the screen), reports the recorded position on release and goes back.
TEST_F(DragAidsTest, FollowModeReportsAndGoesBack) {
  GameObject* card = E().CreateObject("Card");
  RectTransform::Ensure(*card)->SetAnchoredPosition({100, 0});
  auto* drag = card->AddComponent<MyDragObject>();
  UIScript ui;
  ui.SetGlobal("drag", drag);
  ui.Run("drag.DragUpFunc = function(p) result = p.x .. ',' .. p.y end");
  PointerEventData e = Delta({30, 20});
  drag->OnBeginDrag(e);
  drag->OnDrag(e);
  EXPECT_EQ(card->GetTransform().LocalPosition(), Vector3(130, 60, 0));
  drag->OnEndDrag(e);
  EXPECT_EQ(ui.String("result"), "130,20");
  EXPECT_EQ(card->GetTransform().LocalPosition(), Vector3(100, 0, 0));
}

// Guards the shared once-per-enable flag: a drag fires only the end callback, the next drag neither, and
// re-enabling the element arms them again.
TEST_F(DragAidsTest, OncePerEnable) {
  auto* drag = E().CreateObject("Card")->AddComponent<MyDragObject>();
  UIScript ui;
  ui.SetGlobal("drag", drag);
  ui.Run(R"(
    log = ""
    drag.DestroyFunc = function(a, b) log = log .. "end" .. a .. b .. ";" end
    drag.DestroyFuncParam1 = "x"
    drag.DestroyFuncParam2 = "y"
    drag.MouseUpFunc = function(a) log = log .. "up;" end
  )");
  Drag(*drag, {1, 0});
  Drag(*drag, {1, 0});
  EXPECT_EQ(ui.String("log"), "endxy;");
  drag->SetEnabled(false);
  drag->SetEnabled(true);
  Drag(*drag, {1, 0});
  EXPECT_EQ(ui.String("log"), "endxy;endxy;");
  // The script may run the enabling step itself: it arms the callbacks again.
  ui.Run("drag:OnEnable()");
  Drag(*drag, {1, 0});
  EXPECT_EQ(ui.String("log"), "endxy;endxy;endxy;");
}

// Guards the card row: active cards take the slots from −640 in steps of 148, an inactive card keeps no
// slot; the smooth sort gets there in 0.1 s.
TEST_F(DragAidsTest, CardsTakeTheirSlots) {
  for (bool immediate : {true, false}) {
    GameObject* row = E().CreateObject("Row");
    RectTransform::Ensure(*row);
    RectTransform* cards[4];
    for (auto*& c : cards) c = RectTransform::Ensure(*E().CreateObject("Card", row));
    cards[1]->GetGameObject().SetActive(false);
    auto* sort = row->AddComponent<SmoothTranslateSortObj>();
    sort->SmoothTranslateSort(immediate);
    if (!immediate) {
      EXPECT_EQ(cards[0]->GetTransform().LocalPosition().x, 0);
      Steps(7);
    }
    EXPECT_FLOAT_EQ(cards[0]->GetTransform().LocalPosition().x, -640) << immediate;
    EXPECT_FLOAT_EQ(cards[2]->GetTransform().LocalPosition().x, -492) << immediate;
    EXPECT_FLOAT_EQ(cards[3]->GetTransform().LocalPosition().x, -344) << immediate;
    EXPECT_FLOAT_EQ(cards[1]->GetTransform().LocalPosition().x, 0) << immediate;
  }
}

// Guards the column stacking on a wide screen (k = 3 for five entries 100 high) and the bend by the curve.
TEST_F(DragAidsTest, CurveColumnStacksAndBends) {
  E().App().screenWidth = 1920;
  E().App().screenHeight = 1080;
  GameObject* column = E().CreateObject("Column");
  GameObject* mid = E().CreateObject("Mid");
  mid->GetTransform().SetPosition({0, 1, 0});
  GameObject* entries[5];
  for (auto*& e : entries) {
    e = E().CreateObject("Entry", column);
    RectTransform::Ensure(*e)->SetSizeDelta({100, 100});
  }
  auto* helper = column->AddComponent<AnimationCurveHelper>();
  helper->positionCurve = AnimationCurve({{0, 2}, {1, 2}});
  helper->SetAnimationCurveData(mid);
  EXPECT_NEAR(entries[0]->GetTransform().Position().y, 1 + 2.95f, 1e-4);
  EXPECT_NEAR(entries[1]->GetTransform().Position().y, 1 + 2.95f - 1.2f, 1e-4);
  Step();
  EXPECT_NEAR(entries[2]->GetTransform().Position().x, 2 - 1.7f, 1e-4);
  helper->SetEnabled(false);
  EXPECT_FALSE(helper->Bending());
}

// Guards the script side of the interval and the curve: AngleBounds is made and changed as the value
// class is, positionCurve reads and writes as key tables and bends the column.
TEST_F(DragAidsTest, AngleBoundsAndCurveFromScripts) {
  auto* helper = E().CreateObject("Column")->AddComponent<AnimationCurveHelper>();
  UIScript ui;
  ui.SetGlobal("helper", helper);
  ui.Run(R"(
    local b = AngleBounds(10, 50)
    local parts = {b.center, b.extents}
    b:SetMin(0)
    parts[#parts + 1] = b.max
    b.size = 10
    parts[#parts + 1] = b.min .. "/" .. b.max .. "/" .. b.extents
    b.max = 30
    parts[#parts + 1] = b.min
    bounds = table.concat(parts, ",") .. " " .. AngleBounds():ToString()
    helper.positionCurve = {{time = 0, value = 1}, {time = 1, value = 3, inTangent = 2}}
    local keys = helper.positionCurve
    curve = #keys .. ":" .. keys[2].value .. ":" .. keys[2].inTangent
  )");
  EXPECT_EQ(ui.String("bounds"), "30,20,40,0/40/5,20 AngleBounds: center[0],extents[0],min[0],max[0]");
  EXPECT_EQ(ui.String("curve"), "2:3:2");
  EXPECT_FLOAT_EQ(helper->positionCurve.Evaluate(0), 1);
}

}  // namespace
