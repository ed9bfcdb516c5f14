#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Selectable.h"
#include "frame/DelayLuaFun.h"
#include "frame/LongPressEventTrigger.h"
#include "tests/support/CameraCanvas.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/UIScript.h"
#include "ui/Delay.h"
#include "ui/EventRelays.h"
#include "ui/FloatDelayCtrl.h"
#include "ui/UITools.h"

namespace {

using engine::GameObject;

class RelaysTest : public testing_support::EngineFixture {
 protected:
  void Wait(double seconds) { Steps(static_cast<int>(seconds * 100 + 0.5), 0.01); }
  // A full-screen UI element under the canvas; with a button that counts its clicks when `clicks` is set.
  GameObject* Element(const char* name, GameObject* parent, int* clicks = nullptr, bool blocking = true) {
    GameObject* o = E().CreateObject(name, parent);
    auto* image = o->AddComponent<engine::Image>();
    image->raycastTarget = blocking;
    auto* rect = o->GetComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    if (clicks) o->AddComponent<engine::Button>()->onClick.AddListener([clicks] { ++*clicks; });
    return o;
  }
  engine::PointerEventData ClickAtCentre() {
    engine::PointerEventData data;
    data.position = {667, 375};
    return data;
  }
};

// Guards the delayed appearance: an object switched on is hidden until its delay has passed, and switching
// it off and on again moves the appearance.
TEST_F(RelaysTest, DelayShowsTheObjectLate) {
  GameObject* o = E().CreateObject("Hint");
  o->SetActive(false);
  o->AddComponent<Delay>()->delayTime = 1;
  o->SetActive(true);
  EXPECT_FALSE(o->ActiveSelf());
  Wait(0.5);
  o->SetActive(false);
  o->SetActive(true);
  Wait(0.6);
  EXPECT_FALSE(o->ActiveSelf());
  Wait(0.45);
  EXPECT_TRUE(o->ActiveSelf());
}

// Guards the overlay's delay routine: shown after the delay with the hold text off; switched off before the
// delay, it stays off.
TEST_F(RelaysTest, FloatDelayShowsAfterItsDelayUnlessSwitchedOff) {
  GameObject* panel = E().CreateObject("Overlay");
  GameObject* bg = E().CreateObject("Image_BG", panel);
  GameObject* text = E().CreateObject("Text", E().CreateObject("Image", bg));
  GameObject* cover = E().CreateObject("Button_Recover", panel);
  for (GameObject* o : {bg, cover}) o->SetActive(false);
  auto* delay = panel->AddComponent<FloatDelayCtrl>();
  delay->StartTimeCounter(0.5f, true);
  Wait(0.3);
  EXPECT_FALSE(bg->ActiveSelf());
  Wait(0.25);
  EXPECT_TRUE(bg->ActiveSelf());
  EXPECT_TRUE(cover->ActiveSelf());
  EXPECT_FALSE(text->ActiveSelf());
  bg->SetActive(false);
  delay->StartTimeCounter(0.5f, false);
  Wait(0.3);
  panel->SetActive(false);
  Wait(0.5);
  EXPECT_FALSE(bg->ActiveSelf());
}

// Guards the click relays: a forwarded click reaches only its target (success only when it handled it,
// nothing during the debounce); a passed click reaches every element below up to the first blocking one.
TEST_F(RelaysTest, ForwardAndPassClicks) {
  testing_support::CameraCanvas canvas(E(), "UICanvas");
  canvas.object->AddComponent<engine::GraphicRaycaster>();
  E().CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
  int below = 0, button = 0;
  Element("Below", canvas.object, &below);
  GameObject* target = Element("Button", canvas.object, &button);
  GameObject* decoration = Element("Decoration", canvas.object, nullptr, false);
  GameObject* overlay = Element("Overlay", canvas.object);
  Step();

  auto* forward = overlay->AddComponent<EventForward>();
  int succeeded = 0;
  forward->SuccessAction = [&] { ++succeeded; };
  engine::PointerEventData data = ClickAtCentre();
  Step(1);
  forward->OnPointerClick(data);
  EXPECT_EQ(button, 0);  // no target yet
  forward->Target = target;
  forward->OnPointerClick(data);
  EXPECT_EQ(button, 1);
  EXPECT_EQ(succeeded, 1);
  forward->Target = decoration;
  forward->OnPointerClick(data);
  EXPECT_EQ(succeeded, 1);
  DelayLuaFun::SetNow();
  forward->Target = target;
  forward->OnPointerClick(data);
  EXPECT_EQ(button, 1);

  E().DestroyImmediate(forward);
  bool passedFlag = false;
  target->GetComponent<engine::Button>()->onClick.AddListener([&] { passedFlag = UITools::IsPassedEvent; });
  overlay->AddComponent<EventPass>()->OnPointerClick(data);
  EXPECT_EQ(button, 2);
  EXPECT_TRUE(passedFlag);
  EXPECT_FALSE(UITools::IsPassedEvent);
  EXPECT_EQ(below, 0);
  EventPass::PrintPath(overlay);
  EXPECT_EQ(log_.Count(engine::LogLevel::Log, "===> path UICanvas/Overlay"), 1);
}

// Guards the script view of the press trigger: its settings are writable, each event is replaced by one
// script function (so a script's handler replaces the earlier listeners), reading an event gives a function
// that raises it, and the script can run the pointer handlers itself.
TEST_F(RelaysTest, ScriptDrivesThePressTrigger) {
  GameObject* o = Element("Hold", nullptr);
  auto* trigger = o->AddComponent<LongPressEventTrigger>();
  int native = 0;
  trigger->OnDown.AddListener([&] { ++native; });
  UIScript ui;
  ui.SetGlobal("t", trigger);
  ui.Run(R"(
    log = {}
    t.TimeDelay = 0.5
    t.IsRepeat = false
    t.TimeInterval = 0.2
    t.OnDown = function() log[#log + 1] = "down" end
    t.OnPress = function() log[#log + 1] = "press" end
    t.OnLongPress = function() log[#log + 1] = "long" end
    t.OnUp = function() log[#log + 1] = "up" end
    t:OnPointerDown({})
    t:OnPointerUp({})
    t.OnLongPress()
    t:OnPointerDown({})
    t:OnPointerExit({})
    t:OnPointerUp({})
    log = table.concat(log, ",")
  )");
  EXPECT_EQ(ui.String("log"), "down,press,up,long,down,up");
  EXPECT_EQ(native, 0);
  EXPECT_FLOAT_EQ(trigger->TimeDelay, 0.5f);
  EXPECT_FLOAT_EQ(trigger->TimeInterval, 0.2f);
}

}  // namespace
