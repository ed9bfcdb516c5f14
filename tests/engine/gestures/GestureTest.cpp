#include "engine/gestures/Gestra.h"
#include "engine/gestures/QXAnyTouchRecognizer.h"
#include "engine/gestures/QXPanRecognizer.h"
#include "engine/gestures/QXTapRecognizer.h"
#include "engine/gestures/QXTouchPadRecognizer.h"
#include "engine/input/Input.h"
#include "tests/support/EngineFixture.h"

#include <string>
#include <vector>

namespace {

using engine::Vector2;

// 160 dpi: 62.992126 pixels per centimetre.
constexpr float kCm = 160.f / 2.54f;

class GestureTest : public testing_support::EngineFixture {
 protected:
  GestureTest() {
    E().App().dpi = 160;
    Gestra::instance();
  }
  ~GestureTest() override {
    Gestra::removeAllGestureRecognizers();
    Gestra::SetUIHitTest(nullptr);
  }
  // Rectangles in screen pixels as given.
  void NoAutoScale() {
    Gestra::instance()->autoScaleRectsAndDistances = false;
    Gestra::instance()->setupRuntimeScale();
  }
  engine::Input input_{E()};
};

struct TapCase {
  const char* what;
  Vector2 move;  // in cm, from the start
  double holdSeconds;
  bool recognised;
};

// The movement limit applies to each axis by itself; the time limit is inclusive.
TEST_F(GestureTest, TapLimits) {
  const TapCase cases[] = {
      {"still", {0, 0}, 0.1, true},           {"0.9 cm on both axes", {0.9f, 0.9f}, 0.1, true},
      {"1.1 cm in x", {1.1f, 0}, 0.1, false}, {"0.5 s", {0, 0}, 0.5, true},
      {"0.51 s", {0, 0}, 0.51, false},
  };
  for (const TapCase& c : cases) {
    QXTapRecognizer tap(0.5f, 1.f);
    int recognised = 0;
    tap.gestureRecognizedEvent.Add([&](QXTapRecognizer&) { ++recognised; });
    Gestra::addGestureRecognizer(&tap);
    Vector2 start{100, 100};
    input_.TouchDown(0, start);
    Step(0);
    input_.TouchMove(0, start + c.move * kCm);
    Step(c.holdSeconds);
    input_.TouchUp(0);
    Step(0);
    Step(0);
    EXPECT_EQ(recognised, c.recognised ? 1 : 0) << c.what;
    Gestra::removeGestureRecognizer(&tap);
  }
}

TEST_F(GestureTest, PanRecognisesAfterItsDistanceAndCompletes) {
  QXPanRecognizer pan(0.5f);
  std::vector<Vector2> deltas;
  int completed = 0;
  pan.gestureRecognizedEvent.Add([&](QXPanRecognizer& p) { deltas.push_back(p.deltaTranslation); });
  pan.gestureCompleteEvent.Add([&](QXPanRecognizer&) { ++completed; });
  Gestra::addGestureRecognizer(&pan);
  input_.TouchDown(0, {100, 100});
  Step();
  input_.TouchMove(0, {100 + 0.3f * kCm, 100});
  Step();
  EXPECT_TRUE(deltas.empty());  // 0.3 cm is below the minimum
  input_.TouchMove(0, {100 + 0.6f * kCm, 100});
  Step();
  ASSERT_EQ(deltas.size(), 1u);
  input_.TouchMove(0, {200, 100});
  Step();
  EXPECT_EQ(deltas.size(), 2u);
  input_.TouchUp(0);
  Step();
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(pan.startPoint(), Vector2(100, 100));
  EXPECT_EQ(pan.endPoint(), Vector2(200, 100));
}

TEST_F(GestureTest, PanThatNeverReachedItsDistanceDoesNotComplete) {
  QXPanRecognizer pan(0.5f);
  int events = 0;
  pan.gestureRecognizedEvent.Add([&](QXPanRecognizer&) { ++events; });
  pan.gestureCompleteEvent.Add([&](QXPanRecognizer&) { ++events; });
  Gestra::addGestureRecognizer(&pan);
  input_.TouchDown(0, {100, 100});
  Step();
  input_.TouchMove(0, {105, 100});
  Step();
  input_.TouchUp(0);
  Steps(2);
  EXPECT_EQ(events, 0);
}

// Two fingers down together pan at their mean; a finger joining a one-finger pan fails it.
TEST_F(GestureTest, TwoFingerPans) {
  QXPanRecognizer pan(0.5f);
  Vector2 last{0.f};
  int events = 0;
  pan.gestureRecognizedEvent.Add([&](QXPanRecognizer& p) {
    ++events;
    last = p.touchLocation();
  });
  Gestra::addGestureRecognizer(&pan);
  input_.TouchDown(0, {100, 100});
  input_.TouchDown(1, {300, 100});
  Step();
  input_.TouchMove(0, {200, 100});
  input_.TouchMove(1, {400, 100});
  Step();
  EXPECT_EQ(events, 1);
  EXPECT_EQ(last, Vector2(300, 100));
  input_.TouchUp(0);
  input_.TouchUp(1);
  Steps(2);

  events = 0;
  input_.TouchDown(0, {100, 100});
  Step();
  input_.TouchDown(1, {300, 100});
  Step();
  EXPECT_EQ(pan.state(), QXGestureRecognizerState::Possible);  // failed, and reset
}

class FakeUI : public UIHitTest {
 public:
  engine::GameObject* element = nullptr;
  std::string raycaster = "Canvas";
  bool IsPointerOverUI(Vector2 p) const override { return p.x < 50; }
  engine::GameObject* Selected() const override { return nullptr; }
  std::vector<Hit> RaycastAll(Vector2 p) const override {
    if (p.x >= 50) return {};
    return {{element, raycaster}};
  }
};

TEST_F(GestureTest, UIFlagsOfATap) {
  FakeUI ui;
  ui.element = E().CreateObject("Button");
  QXTapRecognizer tap;
  bool overUI = false;
  engine::GameObject* hit = nullptr;
  tap.gestureRecognizedEvent.Add([&](QXTapRecognizer& t) {
    overUI = t.isOnOGUI;
    hit = t.isOnOGUI_Obj;
  });
  Gestra::addGestureRecognizer(&tap);
  auto tapAt = [&](Vector2 p) {
    input_.TouchDown(0, p);
    Step();
    input_.TouchUp(0);
    Steps(2);
  };

  // Without an event system the flags keep what they had.
  tap.isOnOGUI = true;
  tapAt({10, 10});
  EXPECT_TRUE(overUI);
  EXPECT_EQ(hit, nullptr);

  Gestra::SetUIHitTest(&ui);
  tapAt({10, 10});
  EXPECT_TRUE(overUI);
  EXPECT_EQ(hit, ui.element);
  tapAt({100, 10});
  EXPECT_FALSE(overUI);

  // Over an excluded module's canvas: over the UI, but no element.
  QXAbstractGestureRecognizer::AddExcludeUIModuleList("JoystickCanvas");
  ui.raycaster = "JoystickCanvas";
  tapAt({10, 10});
  EXPECT_TRUE(overUI);
  EXPECT_EQ(hit, nullptr);
}

// A recogniser with a higher zIndex runs first and consumes the touches it begins with.
TEST_F(GestureTest, ZIndexOrdersAndConsumes) {
  QXTapRecognizer low, high;
  high.zIndex = 5;
  int lowTaps = 0, highTaps = 0;
  low.gestureRecognizedEvent.Add([&](QXTapRecognizer&) { ++lowTaps; });
  high.gestureRecognizedEvent.Add([&](QXTapRecognizer&) { ++highTaps; });
  Gestra::addGestureRecognizer(&low);
  Gestra::addGestureRecognizer(&high);
  EXPECT_EQ(Gestra::instance()->Recognizers().front(), &high);
  input_.TouchDown(0, {10, 10});
  Step();
  input_.TouchUp(0);
  Steps(2);
  EXPECT_EQ(highTaps, 1);
  EXPECT_EQ(lowTaps, 0);
}

TEST_F(GestureTest, RemovingAnUnregisteredRecogniserIsLogged) {
  QXTapRecognizer tap;
  Gestra::removeGestureRecognizer(&tap);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error,
                       "Trying to remove gesture recognizer that has not been added: [QXTapRecognizer] state: "
                       "Possible, location: (0.0, 0.0), zIndex: 0"),
            1);
}

// Guards against a handler that removes recognizers making the pass skip the next one: the third tap
// recognizer must see the touch end (and recognise) although the first one's handler takes itself and the
// second out; one the handler adds waits for the next touch.
TEST_F(GestureTest, ARecognizerRemovedByAHandlerSkipsNoOther) {
  QXTapRecognizer first, second, third, added;
  std::vector<std::string> heard;
  first.gestureRecognizedEvent.Add([&](QXTapRecognizer&) {
    heard.push_back("first");
    Gestra::removeGestureRecognizer(&first);
    Gestra::removeGestureRecognizer(&second);
    Gestra::addGestureRecognizer(&added);
  });
  second.gestureRecognizedEvent.Add([&](QXTapRecognizer&) { heard.push_back("second"); });
  third.gestureRecognizedEvent.Add([&](QXTapRecognizer&) { heard.push_back("third"); });
  added.gestureRecognizedEvent.Add([&](QXTapRecognizer&) { heard.push_back("added"); });
  for (QXTapRecognizer* r : {&first, &second, &third}) Gestra::addGestureRecognizer(r);
  for (int tap = 0; tap < 2; ++tap) {
    input_.TouchDown(0, {100, 100});
    Step(0);
    input_.TouchUp(0);
    Step(0);
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "third", "third", "added"}));
}

// A cancelled touch, and one that vanishes from the device without an end (ended by the manager, with a
// warning), still give the gesture its end.
TEST_F(GestureTest, CancelledAndVanishedTouchesAreEnded) {
  for (bool vanish : {false, true}) {
    QXPanRecognizer pan(0.1f);
    int completed = 0;
    pan.gestureCompleteEvent.Add([&](QXPanRecognizer&) { ++completed; });
    Gestra::addGestureRecognizer(&pan);
    input_.TouchDown(0, {100, 100});
    Step();
    input_.TouchMove(0, {200, 100});
    Step();
    if (vanish) {
      engine::Input silent(E());  // the device now reports no touches at all
      Steps(2);
      input_.TouchUp(0);  // the old device forgets the finger too
    } else {
      input_.TouchCancel(0);
    }
    Steps(2);
    EXPECT_EQ(completed, 1) << vanish;
    EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "found touch Orvo forgot to end with phase: Moved"),
              vanish ? 1 : 0);
    Gestra::removeGestureRecognizer(&pan);
  }
}

// A device that reports 0 dpi counts as 160 dpi.
TEST_F(GestureTest, ZeroDpiCountsAs160) {
  E().App().dpi = 0;
  EXPECT_NEAR(Gestra::ScreenPixelsPerCm(), 62.992126f, 1e-4f);
  E().App().dpi = 254;
  EXPECT_NEAR(Gestra::ScreenPixelsPerCm(), 100.f, 1e-4f);
}

// With every recogniser at zIndex 0 the list keeps registration order and a began touch reaches all.
TEST_F(GestureTest, ZIndexZeroKeepsOrderAndConsumesNothing) {
  QXTapRecognizer first, second;
  int taps = 0;
  first.gestureRecognizedEvent.Add([&](QXTapRecognizer&) { ++taps; });
  second.gestureRecognizedEvent.Add([&](QXTapRecognizer&) { ++taps; });
  Gestra::addGestureRecognizer(&first);
  Gestra::addGestureRecognizer(&second);
  ASSERT_EQ(Gestra::instance()->Recognizers().size(), 2u);
  EXPECT_EQ(Gestra::instance()->Recognizers()[0], &first);
  input_.TouchDown(0, {10, 10});
  Step();
  input_.TouchUp(0);
  Steps(2);
  EXPECT_EQ(taps, 2);
}

// A consuming recogniser only takes the touches that began: a pan below it keeps following a moving finger.
TEST_F(GestureTest, ConsumingTakesOnlyBeganTouches) {
  QXTapRecognizer high;
  high.zIndex = 1;
  QXPanRecognizer pan(0.1f);
  int pans = 0;
  pan.gestureRecognizedEvent.Add([&](QXPanRecognizer&) { ++pans; });
  Gestra::addGestureRecognizer(&pan);
  input_.TouchDown(0, {100, 100});
  Step();
  Gestra::addGestureRecognizer(&high);
  input_.TouchMove(0, {150, 100});
  input_.TouchDown(1, {300, 300});
  Step();
  EXPECT_EQ(pans, 1);  // the pan saw the move, never the second finger (which would have failed it)
  EXPECT_EQ(pan.state(), QXGestureRecognizerState::RecognizedAndStillRecognizing);
}

struct PadCase {
  const char* what;
  Vector2 at;
  Vector2 value;
};

// Pad values: the offset from the frame's centre over half its size, clamped, through the curve, signed.
TEST_F(GestureTest, TouchPadValues) {
  NoAutoScale();
  const PadCase cases[] = {
      {"centre", {200, 100}, {0, 0}},
      {"right edge", {400, 100}, {1, 0}},
      {"half left, half up", {100, 150}, {-0.25f, 0.25f}},  // through the square curve
      {"beyond the frame", {600, -200}, {1, -1}},
  };
  for (const PadCase& c : cases) {
    QXTouchPadRecognizer pad(QXRect(0, 0, 400, 200));
    pad.inputCurve = engine::AnimationCurve({{0, 0, 0, 0}, {0.5f, 0.25f, 1, 1}, {1, 1, 2, 2}});
    Vector2 seen{9.f};
    int completed = 0;
    pad.gestureRecognizedEvent.Add([&](QXTouchPadRecognizer& p) { seen = p.value; });
    pad.gestureCompleteEvent.Add([&](QXTouchPadRecognizer&) { ++completed; });
    Gestra::addGestureRecognizer(&pad);
    input_.TouchDown(0, {200, 100});
    Step();
    input_.TouchMove(0, c.at);
    Step();
    EXPECT_NEAR(seen.x, c.value.x, 1e-4f) << c.what;
    EXPECT_NEAR(seen.y, c.value.y, 1e-4f) << c.what;
    input_.TouchUp(0);
    Step();
    EXPECT_EQ(completed, 1) << c.what;
    EXPECT_EQ(pad.value, Vector2(0.f)) << c.what;
    Gestra::removeGestureRecognizer(&pad);
  }
}

// The pad's frame is given in design pixels (320 x 180) and scaled to the screen.
TEST_F(GestureTest, PadFrameScalesToTheScreen) {
  E().App().screenWidth = 640;
  E().App().screenHeight = 360;
  Gestra::instance()->setupRuntimeScale();
  QXTouchPadRecognizer pad(QXRect(0, 0, 320, 180));
  EXPECT_EQ(pad.boundaryFrame->width, 640.f);
  EXPECT_EQ(pad.boundaryFrame->center(), Vector2(320, 180));
}

// Entered when the first finger is in the frame, exited when none is left; fingers moving in and out count.
TEST_F(GestureTest, AnyTouchEntersAndExits) {
  NoAutoScale();
  QXAnyTouchRecognizer any(QXRect(0, 0, 100, 100));
  std::vector<std::string> events;
  any.onEnteredEvent.Add([&](QXAnyTouchRecognizer& a) {
    events.push_back("enter " + std::to_string(static_cast<int>(a.touchLocation().x)));
  });
  any.onExitedEvent.Add([&](QXAnyTouchRecognizer&) { events.push_back("exit"); });
  Gestra::addGestureRecognizer(&any);

  input_.TouchDown(0, {10, 10});
  Step();
  input_.TouchDown(1, {20, 20});  // a second finger: no second enter
  Step();
  input_.TouchUp(1);
  input_.TouchMove(0, {30, 30});
  Step();
  input_.TouchMove(0, {200, 10});  // out of the frame
  Step();
  input_.TouchMove(0, {50, 50});  // and back in
  Step();
  input_.TouchUp(0);
  Steps(2);
  // A finger that begins outside and slides in also enters.
  input_.TouchDown(0, {300, 10});
  Step();
  input_.TouchMove(0, {60, 10});
  Step();
  input_.TouchUp(0);
  Steps(2);
  EXPECT_EQ(events, (std::vector<std::string>{"enter 10", "exit", "enter 50", "exit", "enter 60", "exit"}));
}

// A finger lifting in the frame while another moves is not a finger entering: no enter without an exit.
TEST_F(GestureTest, AnyTouchLiftWithAMoveIsNoEnter) {
  NoAutoScale();
  QXAnyTouchRecognizer any(QXRect(0, 0, 100, 100));
  int entered = 0, exited = 0;
  any.onEnteredEvent.Add([&](QXAnyTouchRecognizer&) { ++entered; });
  any.onExitedEvent.Add([&](QXAnyTouchRecognizer&) { ++exited; });
  Gestra::addGestureRecognizer(&any);
  input_.TouchDown(0, {10, 10});
  Step();
  input_.TouchDown(1, {20, 20});  // not tracked: the first finger holds the gesture
  Step();
  input_.TouchMove(0, {200, 10});  // the tracked finger leaves while the other lifts inside the frame
  input_.TouchUp(1);
  Step();
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(exited, 1);
  input_.TouchUp(0);
  Steps(2);
  input_.TouchDown(1, {20, 20});  // a new finger enters
  Step();
  EXPECT_EQ(entered, 2);
  input_.TouchUp(1);
  Steps(2);
  EXPECT_EQ(exited, 2);
}

TEST_F(GestureTest, TextForms) {
  NoAutoScale();
  QXTouchPadRecognizer pad(QXRect(0, 0, 10, 10));
  EXPECT_EQ(pad.ToString(), "[QXTouchPadRecognizer] state: Possible, value: (0.0, 0.0)");
  QXAnyTouchRecognizer any(QXRect(0, 0, 10, 10));
  EXPECT_EQ(any.ToString(), "[QXAnyTouchRecognizer] state: Possible, location: (0.0, 0.0), zIndex: 0");
}

}  // namespace
