#include "scene/SceneCharCtrl.h"
#include "tests/scene/DollFixture.h"

namespace {

class SceneCharCtrlTest : public testing_support::DollFixture {
 protected:
  void SetUp() override {
    DollFixture::SetUp();
    ctrl_ = E().CreateObject("Isle")->AddComponent<SceneCharCtrl>();
    ctrl_->AddModelDollAsync("Hero", 100, "p1", nullptr, {}, DollTypeEnum::OtherPlayer, false, false, false, nullptr);
    Arrive();
  }
  SceneCharCtrl* ctrl_ = nullptr;
};

// A hide time of 0 keeps the word up, and also cancels an earlier countdown (which would take the new word away).
TEST_F(SceneCharCtrlTest, WordWithoutHideTimeStays) {
  ctrl_->ShowPlayerQuickChat("p1", "first", 2);
  BubbleInfo* bubble = ctrl_->GetBubbleInfo("p1");
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->UIOffset, engine::Vector3(0, 2, 0));
  Steps(10, 0.1);
  ctrl_->ShowPlayerQuickChat("p1", "stays", 0);
  Steps(40, 0.1);
  EXPECT_EQ(ctrl_->GetBubbleInfo("p1"), bubble);
  EXPECT_EQ(bubble->m_Title, "stays");
}

// Two words 1 s apart with hide time 3: the second shows and goes 3 s after it.
TEST_F(SceneCharCtrlTest, CountdownRestarts) {
  ctrl_->ShowPlayerQuickChat("p1", "a", 3);
  Steps(10, 0.1);
  ctrl_->ShowPlayerQuickChat("p1", "b", 3);
  engine::Ref<BubbleInfo> bubble = ctrl_->GetBubbleInfo("p1");
  Steps(25, 0.1);
  EXPECT_TRUE(bubble);
  Steps(10, 0.1);
  EXPECT_FALSE(bubble);
}

// A doll never added gets nothing; Clear drops every bubble and countdown.
TEST_F(SceneCharCtrlTest, UnknownDollAndClear) {
  ctrl_->ShowPlayerQuickChat("nobody", "x", 3);
  EXPECT_EQ(ctrl_->GetBubbleInfo("nobody"), nullptr);
  EXPECT_TRUE(ctrl_->Timers().Timers().empty());
  ctrl_->ShowPlayerQuickChat("p1", "x", 3);
  ctrl_->Clear();
  EXPECT_TRUE(ctrl_->Timers().Timers().empty());
  EXPECT_TRUE(ctrl_->Dolls().empty());
  Steps(40, 0.1);
}

}  // namespace
