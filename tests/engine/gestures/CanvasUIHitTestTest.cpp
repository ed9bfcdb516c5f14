/*
 * Drives the canvas hit test, first asked directly and then through a tap recognizer, against one
 * image on a camera canvas. The fixture builds the canvas without an event system, so each test
 * creates its own before expecting hits.
 */
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/gestures/CanvasUIHitTest.h"
#include "engine/gestures/Gestra.h"
#include "engine/gestures/QXTapRecognizer.h"
#include "engine/input/Input.h"
#include "engine/world/Camera.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/CameraCanvas.h"

namespace {

using namespace engine;

// A tap over a canvas image reports the image as the touched element; elsewhere nothing.
class CanvasUIHitTestTest : public testing_support::EngineFixture {
 protected:
  // Half of 1334 by 750 is (667, 375), the point both tests touch; the 100 by 100 button covers it
  // but not (10, 10).
  CanvasUIHitTestTest() {
    E().App().screenWidth = 1334;
    E().App().screenHeight = 750;
    GameObject* canvasObj = testing_support::CameraCanvas(E(), "JoystickCanvas").object;
    canvasObj->AddComponent<GraphicRaycaster>();
    button_ = E().CreateObject("Button", canvasObj);
    button_->AddComponent<Image>();
    button_->GetComponent<RectTransform>()->SetSizeDelta({100, 100});
    Step();
  }
  // A hit test installed in Gestra is a local of the test body, already gone here, so its pointer
  // must not stay for the next test.
  ~CanvasUIHitTestTest() override { Gestra::SetUIHitTest(nullptr); }
  GameObject* button_;
};

TEST_F(CanvasUIHitTestTest, FindsTheElementUnderThePoint) {
  CanvasUIHitTest test;
  EXPECT_FALSE(test.HasEventSystem());
  E().CreateObject("EventSystem")->AddComponent<EventSystem>();
  Step();
  ASSERT_TRUE(test.HasEventSystem());
  EXPECT_TRUE(test.IsPointerOverUI({667, 375}));
  auto hits = test.RaycastAll({667, 375});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].element, button_);
  // The name is that of the canvas object carrying the raycaster, not the button's.
  EXPECT_EQ(hits[0].raycasterName, "JoystickCanvas");
  EXPECT_FALSE(test.IsPointerOverUI({10, 10}));
}

TEST_F(CanvasUIHitTestTest, TapOverTheCanvasIsMarked) {
  E().CreateObject("EventSystem")->AddComponent<EventSystem>();
  CanvasUIHitTest test;
  Gestra::SetUIHitTest(&test);
  Input input(E());
  QXTapRecognizer tap;
  GameObject* hit = nullptr;
  bool over = false;
  tap.gestureRecognizedEvent.Add([&](QXTapRecognizer& t) {
    over = t.isOnOGUI;
    hit = t.isOnOGUI_Obj;
  });
  Gestra::addGestureRecognizer(&tap);
  input.TouchDown(0, {667, 375});
  Step();
  input.TouchUp(0);
  Steps(2);
  EXPECT_TRUE(over);
  EXPECT_EQ(hit, button_);
  // tap is registered by address, so it has to be taken out before it goes out of scope.
  Gestra::removeAllGestureRecognizers();
}

}  // namespace
