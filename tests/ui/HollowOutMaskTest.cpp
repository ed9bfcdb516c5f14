/*
 * Checks a UI mask that covers its rectangle except for a hole over a target element. The fixture
 * stacks a button and then the mask on one canvas, so a tap reaches the button's click counter
 * only when the mask lets it through. Mesh tests compare the hole's bounds and geometry directly,
 * while the following and click tests advance frames and feed pointer events through the input
 * module. The last test builds the mask from JSON in an engine of its own.
 */
#include "ui/HollowOutMask.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Selectable.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneFile.h"
#include "tests/support/CameraCanvas.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/UIScript.h"
#include "ui/UIComponentTypes.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace {

using namespace engine;

// A 1334 × 750 camera canvas (canvas units are screen pixels) with a button under a full-screen mask whose
// target is a 100 × 40 rectangle at (50, 20).
class HollowOutMaskTest : public testing_support::EngineFixture {
 protected:
  HollowOutMaskTest() {
    E().App().screenWidth = 1334;
    E().App().screenHeight = 750;
    testing_support::CameraCanvas ui(E(), "UICanvas");
    ui.object->AddComponent<GraphicRaycaster>();
    auto* esObj = E().CreateObject("EventSystem");
    esObj->AddComponent<EventSystem>();
    input_ = esObj->AddComponent<PointerInputModule>();
    // The button spans the whole canvas and is created before the mask, so the mask lies over it
    // and a missed click is due to the mask, not to the button's extent.
    GameObject* buttonObj = E().CreateObject("Button", ui.object);
    buttonObj->AddComponent<Image>();
    buttonObj->AddComponent<Button>()->onClick.AddListener([this] { ++clicks_; });
    RectTransform::Ensure(*buttonObj)->SetSizeDelta({1334, 750});
    GameObject* maskObj = E().CreateObject("Mask", ui.object);
    mask_ = maskObj->AddComponent<HollowOutMask>();
    // Centred on the canvas, this size puts the outer corners at x = ±200 and y = ±100, the values
    // the mesh test expects.
    RectTransform::Ensure(*maskObj)->SetSizeDelta({400, 200});
    target_ = RectTransform::Ensure(*E().CreateObject("Target", ui.object));
    target_->SetSizeDelta({100, 40});
    target_->SetAnchoredPosition({50, 20});
    Step();
  }
  void Tap(Vector2 canvasPoint) {
    // Canvas points count from the centre and screen points from a corner, so half of 1334 × 750
    // is added: (50, 20) becomes (717, 395).
    Vector2 screen = canvasPoint + Vector2(667, 375);
    input_->PointerDown(0, screen);
    input_->PointerUp(0, screen);
    Step();
  }

  PointerInputModule* input_;
  HollowOutMask* mask_;
  RectTransform* target_;
  int clicks_ = 0;
};

// Guards the frame mesh: the outer corners, the hole's corners and the eight triangles in order.
TEST_F(HollowOutMaskTest, FramesTheHole) {
  mask_->SetTarget(target_);
  // The target's centre (50, 20) less and plus half its size (50, 20) gives (0, 0) and (100, 40).
  EXPECT_EQ(mask_->TargetMin(), Vector2(0, 0));
  EXPECT_EQ(mask_->TargetMax(), Vector2(100, 40));
  const UIMesh& mesh = mask_->GetMesh();
  std::vector<Vector2> points;
  for (const UIVertex& v : mesh.vertices) points.push_back({v.position.x, v.position.y});
  EXPECT_EQ(points, (std::vector<Vector2>{
                        {-200, 100}, {200, 100}, {200, -100}, {-200, -100}, {0, 40}, {100, 40}, {100, 0}, {0, 0}}));
  // Vertices 0 to 3 are the outer corners and 4 to 7 the hole's, both clockwise from top left.
  // Each group of six indices fills one side of the frame: top, right, bottom, left.
  EXPECT_EQ(mesh.indices, (std::vector<int>{4, 0, 1, 4, 1, 5, 5, 1, 2, 5, 2, 6, 6, 2, 3, 6, 3, 7, 7, 3, 0, 7, 0, 4}));
}

// Guards "no hole": without a target, with a target of scale 0, and after clearing the target.
TEST_F(HollowOutMaskTest, NoHoleCoversEverything) {
  EXPECT_EQ(mask_->GetMesh().vertices.size(), 4u);
  target_->GetTransform().SetLocalScale(Vector3(0.f));
  mask_->SetTarget(target_);
  EXPECT_EQ(mask_->TargetMax(), Vector2(0, 0));
  EXPECT_EQ(mask_->GetMesh().vertices.size(), 4u);
  target_->GetTransform().SetLocalScale(Vector3(1.f));
  // The target is set again because no frame runs here; the call itself must refresh the hole.
  mask_->SetTarget(target_);
  EXPECT_EQ(mask_->GetMesh().vertices.size(), 8u);
  mask_->SetTarget(nullptr);
  EXPECT_EQ(mask_->GetMesh().vertices.size(), 4u);
}

// Guards the following: a moved target moves the hole in the next frame; a cleared target is not followed.
TEST_F(HollowOutMaskTest, FollowsTheTarget) {
  mask_->SetTarget(target_);
  target_->SetAnchoredPosition({-50, 0});
  Step();
  EXPECT_EQ(mask_->TargetMin(), Vector2(-100, -20));
  target_->SetSizeDelta({60, 40});
  Step();
  // Only the size changed: the centre stays at x = -50, and half of 60 to its left is -80.
  EXPECT_EQ(mask_->TargetMin(), Vector2(-80, -20));
  mask_->SetTarget(nullptr);
  target_->SetAnchoredPosition({0, 0});
  Step();
  // Had the mask still followed the target, the minimum would be (-30, -20).
  EXPECT_EQ(mask_->TargetMin(), Vector2(0, 0));
  EXPECT_EQ(mask_->TargetMax(), Vector2(0, 0));
}

// Guards the click pass-through: only with IsHollowEvent on and only inside the target.
TEST_F(HollowOutMaskTest, PassesClicksInTheHole) {
  struct Case {
    bool hollow;
    Vector2 at;
    int clicks;
  };
  // The point (150, 20) is on the mask, whose right edge is at 200, but beyond the target's edge
  // at 100.
  const Case cases[] = {{true, {50, 20}, 1}, {true, {150, 20}, 0}, {false, {50, 20}, 0}};
  UIScript s;
  s.SetGlobal("mask", mask_);
  s.SetGlobal("target", &target_->GetGameObject());
  s.Run("mask:SetTarget(target)");
  for (const Case& c : cases) {
    clicks_ = 0;
    mask_->IsHollowEvent = c.hollow;
    Tap(c.at);
    EXPECT_EQ(clicks_, c.clicks) << c.hollow << " " << c.at.x;
  }
  // With hollow events on but no target there is no hole, so the mask blocks the same point that
  // passed before.
  s.Run("mask.IsHollowEvent = true mask:SetTarget(nil)");
  Tap({50, 20});
  EXPECT_EQ(clicks_, 0);
}

// Guards the stored settings.
TEST(HollowOutMaskTypes, ReadsStoredSettings) {
  ManualClock clock;
  ManualWallClock wall;
  Engine e(clock, wall);
  // Both registrations come before the build, which finds component types by the names in the
  // JSON.
  RegisterCanvasComponentTypes();
  RegisterUIComponentTypes();
  GameObject* o = SceneFile::BuildObject(
      e, nlohmann::json::parse(R"({"name": "M", "components": [{"type": "HollowOutMask", "IsHollowEvent": true,
        "color": "#00000080"}]})"),
      nullptr);
  auto* mask = o->GetComponent<HollowOutMask>();
  ASSERT_TRUE(mask);
  EXPECT_TRUE(mask->IsHollowEvent);
  // The last two hex digits are the alpha: 80 is 128 of 255.
  EXPECT_FLOAT_EQ(mask->color().a, 128.f / 255);
}

}  // namespace
