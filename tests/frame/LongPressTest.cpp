#include "frame/LongPressEventTrigger.h"
#include "tests/support/EngineFixture.h"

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
  void Hold(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.1) Step(0.1);
  }
  LongPressEventTrigger* trigger_;
  engine::PointerEventData data_;
  std::vector<std::string> trace_;
};

TEST_F(LongPressTest, QuickTapIsAShortPress) {
  trigger_->OnPointerDown(data_);
  Hold(0.3);
  trigger_->OnPointerUp(data_);
  EXPECT_EQ(trace_, (std::vector<std::string>{"down", "short", "up"}));
}

TEST_F(LongPressTest, HoldingFiresOnceWithoutRepeat) {
  trigger_->OnPointerDown(data_);
  Hold(2.0);
  trigger_->OnPointerUp(data_);
  EXPECT_EQ(trace_, (std::vector<std::string>{"down", "long", "up"}));
}

TEST_F(LongPressTest, RepeatFiresAfterEachIntervalAndNeverShort) {
  trigger_->IsRepeat = true;
  trigger_->TimeDelay = 0.5f;
  trigger_->TimeInterval = 0.15f;
  trigger_->OnPointerDown(data_);
  Hold(1.0);  // long at 0.5, then at 0.7 and 0.9 (each more than 0.15 after the last)
  trigger_->OnPointerUp(data_);
  EXPECT_EQ(trace_, (std::vector<std::string>{"down", "long", "long", "long", "up"}));
  trace_.clear();
  trigger_->OnPointerDown(data_);
  Hold(0.2);
  trigger_->OnPointerUp(data_);
  EXPECT_EQ(trace_, (std::vector<std::string>{"down", "up"}));
}

// Leaving the control cancels the press: its release only raises up.
TEST_F(LongPressTest, LeavingCancels) {
  trigger_->OnPointerDown(data_);
  trigger_->OnPointerExit(data_);
  Hold(2.0);
  trigger_->OnPointerUp(data_);
  EXPECT_EQ(trace_, (std::vector<std::string>{"down", "up"}));
  trace_.clear();
  trigger_->OnPointerDown(data_);
  data_.dragging = true;
  trigger_->OnPointerUp(data_);
  EXPECT_EQ(trace_, (std::vector<std::string>{"down", "up"}));
}

}  // namespace
