#pragma once

#include "engine/gestures/Gestra.h"
#include "engine/input/Input.h"

#include <functional>
#include <vector>

namespace testing_support {

// The UI check answers "over the UI" everywhere while `over` is set, and nothing otherwise.
class SwitchableUI : public UIHitTest {
 public:
  bool over = false;
  bool IsPointerOverUI(engine::Vector2) const override { return over; }
  engine::GameObject* Selected() const override { return nullptr; }
  std::vector<Hit> RaycastAll(engine::Vector2) const override { return {}; }
};

// One-finger gestures, one frame a step: `step` runs one frame.
struct TouchSteps {
  engine::Input& input;
  std::function<void()> step;

  void Tap(engine::Vector2 at) {
    input.TouchDown(0, at);
    step();
    input.TouchUp(0);
    step();
  }
  // Down at `from`, then `steps` moves of `delta` each, then up.
  void Drag(engine::Vector2 from, engine::Vector2 delta, int steps) {
    input.TouchDown(0, from);
    step();
    for (int i = 1; i <= steps; ++i) {
      input.TouchMove(0, from + delta * static_cast<float>(i));
      step();
    }
    input.TouchUp(0);
    step();
  }
};

// A fixture with the gesture manager at 160 dpi and the switchable UI check, past the shared click debounce
// (stamped at time 0), with one-finger gestures; the UI check is taken away at the end.
template <class Base>
class GestureFixture : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    this->E().App().dpi = 160;
    Gestra::instance();
    Gestra::SetUIHitTest(&ui_);
    this->Steps(13);
  }
  void TearDown() override {
    Gestra::SetUIHitTest(nullptr);
    Base::TearDown();
  }
  engine::Vector2 Centre() { return {this->E().App().screenWidth / 2.f, this->E().App().screenHeight / 2.f}; }

  engine::Input input_{this->E()};
  SwitchableUI ui_;
  TouchSteps touch_{input_, [this] { this->Step(); }};
};

}  // namespace testing_support
