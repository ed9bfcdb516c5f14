#include "engine/gestures/Gestra.h"
#include "engine/gestures/QXPanRecognizer.h"
#include "engine/gestures/QXTapRecognizer.h"
#include "engine/input/Input.h"
#include "tests/support/EngineFixture.h"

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

// A touch the device never ends is ended by the manager, so the gesture still gets its end.
TEST_F(GestureTest, ForgottenTouchesAreEnded) {
  QXPanRecognizer pan(0.1f);
  int completed = 0;
  pan.gestureCompleteEvent.Add([&](QXPanRecognizer&) { ++completed; });
  Gestra::addGestureRecognizer(&pan);
  input_.TouchDown(0, {100, 100});
  Step();
  input_.TouchMove(0, {200, 100});
  Step();
  input_.TouchCancel(0);
  Step();
  EXPECT_EQ(completed, 1);
}

}  // namespace
