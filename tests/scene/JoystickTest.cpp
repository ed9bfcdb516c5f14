#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Selectable.h"
#include "engine/core/SceneFile.h"
#include "engine/gestures/Gestra.h"
#include "engine/input/Input.h"
#include "scene/JoystickComponentTypes.h"
#include "scene/SimpleJoystick.h"
#include "scene/UI_Joystick_Ctrl.h"
#include "scene/VzInputManager.h"
#include "tests/support/UIEventFixture.h"

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Image;
using engine::PointerEventData;
using engine::Vector2;
using engine::Vector3;
using namespace Joyra;

class JoystickTest : public testing_support::UIEventFixture {
 protected:
  ~JoystickTest() override { Gestra::removeAllGestureRecognizers(); }

  // A stick over the middle of the screen: its touch zone with the base and the knob as siblings, set up
  // before it wakes, as its template would be.
  template <class T = SimpleJoystick>
  T* Stick(void (*setup)(T&) = nullptr) {
    Image* zone = Box("JoystickZone", nullptr, {0, 0}, {600, 600});
    GameObject* holder = &zone->GetGameObject();
    Image* base = Box("Base", holder, {0, 0}, {160, 160});
    Image* knob = Box("Knob", holder, {0, 0}, {60, 60});
    E().HoldWakes();
    auto* stick = holder->AddComponent<T>();
    stick->JoystickBase = base;
    stick->Stick = knob;
    if (setup) setup(*stick);
    std::vector<engine::Ref<GameObject>> roots{holder};
    E().ReleaseWakes(roots);
    Step();
    return stick;
  }
  static Vector2 Anchored(const engine::Ref<Image>& image) { return image->rectTransform().anchoredPosition(); }
};

struct DragCase {
  const char* what;
  bool moveBase;
  ControlMovementDirection axes;
  Vector2 to;
  Vector2 value;
  Vector2 base;
  Vector2 knob;
};

// The stick's travel: clamped at the range or pulling the base along, along the allowed axes only.
TEST_F(JoystickTest, DragTable) {
  const DragCase cases[] = {
      {"base follows", true, ControlMovementDirection::Both, {100, 0}, {1, 0}, {50, 0}, {100, 0}},
      {"knob stops", false, ControlMovementDirection::Both, {100, 0}, {1, 0}, {0, 0}, {50, 0}},
      {"within range", true, ControlMovementDirection::Both, {20, -10}, {0.4f, -0.2f}, {0, 0}, {20, -10}},
      {"horizontal only", false, ControlMovementDirection::Horizontal, {30, 40}, {0.6f, 0}, {0, 0}, {30, 0}},
      {"vertical only", false, ControlMovementDirection::Vertical, {30, 40}, {0, 0.8f}, {0, 0}, {0, 40}},
  };
  for (const DragCase& c : cases) {
    auto* stick = Stick();
    stick->MoveBase = c.moveBase;
    stick->JoystickMoveAxis = c.axes;
    PointerEventData press = At({0, 0});
    stick->OnPointerDown(press);
    PointerEventData drag = At(c.to);
    stick->OnDrag(drag);
    EXPECT_NEAR(stick->HorizontalValue(), c.value.x, 1e-4f) << c.what;
    EXPECT_NEAR(stick->VerticalValue(), c.value.y, 1e-4f) << c.what;
    EXPECT_NEAR(VzInputManager::GetAxis("Horizontal"), c.value.x, 1e-4f) << c.what;
    Vector2 base = Anchored(stick->JoystickBase), knob = Anchored(stick->Stick);
    EXPECT_NEAR(base.x, c.base.x, 1e-3f) << c.what;
    EXPECT_NEAR(base.y, c.base.y, 1e-3f) << c.what;
    EXPECT_NEAR(knob.x, c.knob.x, 1e-3f) << c.what;
    EXPECT_NEAR(knob.y, c.knob.y, 1e-3f) << c.what;
    stick->OnPointerUp(drag);
    EXPECT_EQ(stick->HorizontalValue(), 0.f) << c.what;
    EXPECT_EQ(Anchored(stick->JoystickBase), Vector2(0.f)) << c.what;
    EXPECT_EQ(Anchored(stick->Stick), Vector2(0.f)) << c.what;
    E().DestroyImmediate(&stick->GetGameObject());
  }
  EXPECT_FALSE(VzInputManager::AxisExists("Horizontal"));  // each stick unregistered its axes
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

// Guards the template form: a stick described with its own axis names and rest offset registers those names
// (its enable step comes after its fields are set) and places its base at creation, so a second stick with
// other names leaves "Horizontal" and "Vertical" to the first.
TEST_F(JoystickTest, ATemplateStickUsesItsAxisNames) {
  engine::RegisterCanvasComponentTypes();
  RegisterJoystickComponentTypes();
  auto* first = Stick();
  GameObject* o = engine::SceneFile::BuildObject(E(), nlohmann::json::parse(R"({"name": "Stick2", "components": [
      {"type": "RectTransform", "sizeDelta": [600, 600]}, {"type": "Image"},
      {"type": "SimpleJoystick", "HorizontalAxisName": "Horizontal2", "VerticalAxisName": "Vertical2",
       "BaseImageOffset": [10, 5], "JoystickBase": {"ref": "Base"}, "Stick": {"ref": "Knob"}}],
    "children": [
      {"name": "Base", "components": [{"type": "RectTransform", "sizeDelta": [160, 160]}, {"type": "Image"}]},
      {"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [60, 60]}, {"type": "Image"}]}]})"),
                                                 canvas_);
  ASSERT_NE(o, nullptr);
  auto* second = o->GetComponent<SimpleJoystick>();
  EXPECT_EQ(Anchored(second->JoystickBase), Vector2(10, 5));
  EXPECT_TRUE(VzInputManager::AxisExists("Horizontal2"));
  EXPECT_TRUE(VzInputManager::AxisExists("Vertical2"));
  PointerEventData press = At({10, 5});
  second->OnPointerDown(press);
  PointerEventData drag = At({35, 5});
  second->OnDrag(drag);
  EXPECT_NEAR(VzInputManager::GetAxis("Horizontal2"), 0.5f, 1e-4f);
  EXPECT_EQ(VzInputManager::GetAxis("Horizontal"), 0.f);
  EXPECT_EQ(first->HorizontalValue(), 0.f);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
}

// Snapping moves base and knob to the finger; the drag is measured from there; the rest positions come back.
TEST_F(JoystickTest, SnapsToTheFingerAndReturns) {
  auto* stick = Stick(+[](SimpleJoystick& s) { s.BaseImageOffset = {10, 5}; });
  EXPECT_EQ(Anchored(stick->JoystickBase), Vector2(10, 5));
  PointerEventData press = At({-200, -100});
  stick->OnPointerDown(press);
  EXPECT_NEAR(Anchored(stick->JoystickBase).x, -200, 1e-3f);
  EXPECT_NEAR(Anchored(stick->Stick).y, -100, 1e-3f);
  PointerEventData drag = At({-175, -100});
  stick->OnDrag(drag);
  EXPECT_NEAR(stick->HorizontalValue(), 0.5f, 1e-4f);
  stick->OnPointerUp(drag);
  EXPECT_EQ(Anchored(stick->JoystickBase), Vector2(10, 5));
  EXPECT_EQ(Anchored(stick->Stick), Vector2(10, 5));
}

// A direction-only stick writes unit axes, turned counter-clockwise by its angle offset.
TEST_F(JoystickTest, CustomStickTurnsAndNormalises) {
  auto* stick = Stick<CustomJoystick>(+[](CustomJoystick& s) {
    s.useAngleOffset = true;
    s.AngleOffset = 90;
    s.partNum = 8;
  });
  EXPECT_TRUE(stick->usePartMode);
  PointerEventData press = At({0, 0});
  stick->OnPointerDown(press);
  PointerEventData drag = At({10, 0});  // a fifth of the range, straight right
  stick->OnDrag(drag);
  EXPECT_NEAR(stick->HorizontalValue(), 0.f, 1e-5f);
  EXPECT_NEAR(stick->VerticalValue(), 1.f, 1e-5f);
  PointerEventData still = At({0, 0});
  stick->OnDrag(still);  // back at the centre: a zero direction stays zero
  EXPECT_EQ(stick->HorizontalValue(), 0.f);
  EXPECT_EQ(stick->VerticalValue(), 0.f);
}

// A sensitive stick passes each axis through its curve, keeping the sign.
TEST_F(JoystickTest, SensitiveStickShapesItsAxes) {
  auto* stick = Stick<SensitiveJoystick>(+[](SensitiveJoystick& s) {
    s.SensitivityCurve = engine::AnimationCurve({{0, 0, 0, 0}, {0.5f, 0.25f, 1, 1}, {1, 1, 2, 2}});
  });
  PointerEventData press = At({0, 0});
  stick->OnPointerDown(press);
  PointerEventData drag = At({-25, 0});
  stick->OnDrag(drag);
  EXPECT_NEAR(stick->HorizontalValue(), -0.25f, 1e-4f);
}

// Hidden while released; in pan-check mode input counts only while allowed, and hiding withdraws the leave.
TEST_F(JoystickTest, HidingAndPanCheck) {
  auto* stick = Stick(+[](SimpleJoystick& s) {
    s.HideOnRelease = true;
    s.IsPanCheckMode = true;
  });
  GameObject& base = stick->JoystickBase->GetGameObject();
  EXPECT_FALSE(base.ActiveSelf());
  PointerEventData press = At({0, 0}), drag = At({25, 0});
  stick->OnPointerDown(press);
  stick->OnDrag(drag);
  EXPECT_EQ(stick->HorizontalValue(), 0.f);  // not allowed
  EXPECT_FALSE(base.ActiveSelf());
  stick->SetCanClick(true);
  stick->OnPointerDown(press);
  EXPECT_TRUE(base.ActiveSelf());
  stick->OnDrag(drag);
  EXPECT_NEAR(stick->HorizontalValue(), 0.5f, 1e-4f);
  stick->OnPointerUp(drag);
  EXPECT_FALSE(base.ActiveSelf());
  EXPECT_FALSE(stick->CanClick());  // hiding in pan-check mode withdrew it
}

// With `CanUIPenetrate` a press on the stick also presses and clicks the button beneath it.
TEST_F(JoystickTest, PressReachesTheUIBeneath) {
  auto* button = Box("Button", nullptr, {0, 0}, {100, 100})->GetGameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  // The knob and base only show: the zone takes the pointer, and the button lies beneath it.
  Stick(+[](SimpleJoystick& s) {
    s.CanUIPenetrate = true;
    s.JoystickBase->raycastTarget = false;
    s.Stick->raycastTarget = false;
  });
  Step();
  engine::Input input(E());
  input.TouchDown(0, Screen({250, 0}));  // on the zone only, not over the button
  Step();
  input.TouchUp(0);
  Step();
  EXPECT_EQ(clicks, 0);
  input.TouchDown(0, Screen({0, 0}));  // on the zone where it lies over the button
  Step();
  EXPECT_EQ(clicks, 1);
  input.TouchUp(0);
  Steps(2);
}

// A disabled stick gives its names back to the device; a second unregister only logs.
TEST_F(JoystickTest, DisablingUnregisters) {
  auto* stick = Stick();
  EXPECT_TRUE(VzInputManager::AxisExists("Horizontal"));
  stick->SetEnabled(false);
  EXPECT_FALSE(VzInputManager::AxisExists("Horizontal"));
  EXPECT_FALSE(VzInputManager::AxisExists("Vertical"));
}

// The pan joystick: power is the knob's share of the radius, the background stays, follows or jumps.
class PanJoystickTest : public JoystickTest {
 protected:
  UI_Joystick_Ctrl* Make(JoystickModeEnum mode) {
    Image* area = Box("JoystickArea", nullptr, {0, 0}, {400, 300});
    GameObject* holder = &area->GetGameObject();
    holder->SetActive(false);
    auto* ctrl = holder->AddComponent<UI_Joystick_Ctrl>();
    Image* bg = Box("Bg", holder, {0, 0}, {200, 200});
    ctrl->Image_Bg = bg;
    ctrl->Image_Fg = Box("Fg", &bg->GetGameObject(), {0, 0}, {60, 60});
    ctrl->Image_Point = Box("Point", &bg->GetGameObject(), {0, 0}, {10, 10});
    ctrl->Camera_UI = camera_;
    ctrl->m_eMode = mode;
    ctrl->OnJoystickMoveFunc = [this](Vector3 d, float p) { moves_.push_back({d, p}); };
    holder->SetActive(true);
    Step();
    return ctrl;
  }
  void Drag(Vector2 from, std::initializer_list<Vector2> to) {
    device_.TouchDown(0, Screen(from));
    Step();
    for (Vector2 p : to) {
      device_.TouchMove(0, Screen(p));
      Step();
    }
  }
  engine::Input device_{E()};
  std::vector<std::pair<Vector3, float>> moves_;
};

TEST_F(PanJoystickTest, PowerAndDirection) {
  UI_Joystick_Ctrl* ctrl = Make(JoystickModeEnum::JME_Fix);
  EXPECT_EQ(ctrl->GetGameObject().GetComponent<engine::BoxCollider>()->size.x, 400.f);
  Drag({0, 0}, {{20, 0}, {40, 0}});
  ASSERT_FALSE(moves_.empty());
  EXPECT_NEAR(moves_.back().second, 50.f, 1e-3f);  // 40 of 80 units
  EXPECT_NEAR(moves_.back().first.x, 1.f, 1e-5f);
  EXPECT_EQ(moves_.back().first.y, 0.f);
  EXPECT_TRUE(ctrl->Dragging());
  EXPECT_FALSE(ctrl->Image_Point->GetGameObject().ActiveSelf());  // on an axis: no pointer
  device_.TouchMove(0, Screen({30, 30}));
  Step();
  EXPECT_TRUE(ctrl->Image_Point->GetGameObject().ActiveSelf());
  EXPECT_NEAR(ctrl->Image_Point->rectTransform().sizeDelta().x, std::sqrt(1800.f), 1e-2f);
  EXPECT_NEAR(ctrl->Direction().z, std::sqrt(0.5f), 1e-4f);
  device_.TouchMove(0, Screen({200, 0}));  // beyond the radius: the knob stops at 80
  Step();
  EXPECT_NEAR(moves_.back().second, 100.f, 1e-3f);
  EXPECT_EQ(ctrl->Image_Bg->GetTransform().LocalPosition(), Vector3(0.f));  // fixed
  device_.TouchUp(0);
  Steps(2);
  EXPECT_FALSE(ctrl->Dragging());
  EXPECT_EQ(ctrl->Direction(), Vector3(0.f));
  EXPECT_NEAR(ctrl->Power(), 100.f, 1e-3f);  // the power keeps its last value
  EXPECT_EQ(ctrl->Image_Fg->GetTransform().LocalPosition(), Vector3(0.f));
}

TEST_F(PanJoystickTest, FollowAndFreeBackgrounds) {
  UI_Joystick_Ctrl* follow = Make(JoystickModeEnum::JME_Follow);
  Drag({100, 0}, {{110, 0}, {300, 0}});
  // Centred on the finger at the first step (110), then pulled along to 80 short of 300.
  EXPECT_NEAR(follow->Image_Bg->GetTransform().LocalPosition().x, 220.f, 1e-2f);
  EXPECT_NEAR(follow->GetGameObject().GetComponent<engine::BoxCollider>()->center.x, 220.f, 1e-2f);
  device_.TouchUp(0);
  Steps(2);
  E().DestroyImmediate(&follow->GetGameObject());

  UI_Joystick_Ctrl* free = Make(JoystickModeEnum::JME_Free);
  Drag({100, 0}, {{110, 0}, {300, 0}});
  EXPECT_NEAR(free->Image_Bg->GetTransform().LocalPosition().x, 110.f, 1e-2f);
  EXPECT_TRUE(free->CheckValid(free->GetTransform().Position()));
  device_.TouchUp(0);
  Steps(2);
}

// The background and knob fade out when made, in while dragged from 0.15, and out again after.
TEST_F(PanJoystickTest, Fades) {
  UI_Joystick_Ctrl* ctrl = Make(JoystickModeEnum::JME_Fix);
  Steps(40);
  EXPECT_EQ(ctrl->Image_Bg->GetAlpha(), 0.f);
  Drag({0, 0}, {{20, 0}});
  EXPECT_GE(ctrl->Image_Bg->GetAlpha(), 0.15f);
  Steps(40);
  EXPECT_EQ(ctrl->Image_Fg->GetAlpha(), 1.f);
  device_.TouchUp(0);
  Steps(40);
  EXPECT_EQ(ctrl->Image_Bg->GetAlpha(), 0.f);
}

}  // namespace
