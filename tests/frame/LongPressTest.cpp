#include "frame/LongPressEventTrigger.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>

namespace {

class LongPressTest : public testing_support::EngineFixture {
 protected:
  LongPressTest() {
    trigger_ = E().CreateObject("button")->AddComponent<LongPressEventTrigger>();
    trigger_->OnDown.AddListener([this] { trace_.push_back("down"); });
    trigger_->OnLongPress.AddListener([this] { trace_.push_back("long"); });
    trigger_->OnPress.AddListener([this] { trace_.push_back("short"); });
    trigger_->OnUp.AddListener([this] { trace_.push_back("up"); });
    Step();
  }
  // Holds for `seconds` in frames of 1/60 s.
  void Hold(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) Step(1.0 / 60);
  }
  long Longs() const { return std::count(trace_.begin(), trace_.end(), "long"); }
  LongPressEventTrigger* trigger_;
  engine::PointerEventData data_;
  std::vector<std::string> trace_;
};

// Guards the three kinds of press with the default delay of 1 s: a short hold is a short press, a hold past the
// delay one long press without repeat, and with repeat a long press each time more than the interval has passed.
TEST_F(LongPressTest, HoldLengthDecidesTheEvents) {
  trigger_->OnPointerDown(data_);
  Hold(0.5);
  trigger_->OnPointerUp(data_);
  EXPECT_EQ(trace_, (std::vector<std::string>{"down", "short", "up"}));

  trace_.clear();
  trigger_->OnPointerDown(data_);
  Hold(1.2);
  trigger_->OnPointerUp(data_);
  EXPECT_EQ(trace_, (std::vector<std::string>{"down", "long", "up"}));

  trace_.clear();
  trigger_->IsRepeat = true;
  trigger_->OnPointerDown(data_);
  Hold(1.35);
  trigger_->OnPointerUp(data_);
  EXPECT_EQ(trace_.front(), "down");
  EXPECT_EQ(trace_.back(), "up");
  EXPECT_GE(Longs(), 3);
  EXPECT_LE(Longs(), 4);
  EXPECT_EQ(std::count(trace_.begin(), trace_.end(), "short"), 0);  // never a short press with repeat
}

// The delay runs down on scaled game time: at half speed a 1 s delay takes 2 s of frames.
TEST_F(LongPressTest, DelayRunsOnScaledTime) {
  E().SetTimeScale(0.5);
  trigger_->OnPointerDown(data_);
  Hold(1.8);
  EXPECT_EQ(Longs(), 0);
  Hold(0.3);
  EXPECT_EQ(Longs(), 1);
}

// Leaving the control ends the press without an event; every release raises up, also one without a press,
// and a dragged release is no short press.
TEST_F(LongPressTest, LeavingEndsThePressAndEveryReleaseRaisesUp) {
  trigger_->OnPointerDown(data_);
  trigger_->OnPointerExit(data_);
  Hold(2.0);
  trigger_->OnPointerUp(data_);
  EXPECT_EQ(trace_, (std::vector<std::string>{"down", "up"}));

  trace_.clear();
  trigger_->OnPointerUp(data_);
  EXPECT_EQ(trace_, (std::vector<std::string>{"up"}));

  trace_.clear();
  trigger_->OnPointerDown(data_);
  data_.dragging = true;
  trigger_->OnPointerUp(data_);
  EXPECT_EQ(trace_, (std::vector<std::string>{"down", "up"}));
}

}  // namespace
