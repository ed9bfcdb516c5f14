#include "ui/EnhancedScrollView2D.h"

#include "engine/canvas/RectTransform.h"
#include "engine/input/Input.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/UIScript.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace engine;
using Move = EnhancedScrollView2D::ViewMoveType;

// Seven cards in a column, 100 apart (child 0 at the bottom), with scripts recording the fills and the
// selection reports.
class EnhancedScrollView2DTest : public testing_support::EngineFixture {
 protected:
  EnhancedScrollView2DTest() {
    GameObject* column = E().CreateObject("Cards");
    RectTransform::Ensure(*column);
    for (int i = 0; i < 7; ++i) {
      auto* card = RectTransform::Ensure(*E().CreateObject("Card" + std::to_string(i), column));
      card->SetSizeDelta({200, 80});
      card->SetAnchoredPosition({0, -300.f + 100.f * static_cast<float>(i)});
    }
    carousel_ = column->AddComponent<EnhancedScrollView2D>();
    script_.Run(
        "log = ''\n"
        "function fill(card, i) log = log .. card.name .. ':' .. i .. ' ' end\n"
        "function sel(card, i, on) log = log .. (on and '+' or '-') .. i .. ' ' end");
    carousel_->onInitializeItemLua = script_.Function("fill");
    carousel_->onItemSelectedLua = script_.Function("sel");
  }
  std::string TakeLog() {
    std::string s = script_.String("log");
    script_.Run("log = ''");
    return s;
  }
  std::string Shown() {
    std::string out;
    for (ScrollItem* v : carousel_->viewItems) out += std::to_string(v->viewIndex);
    return out;
  }
  // Runs frames of 0.05 s until the move and its follow-ups are over.
  void Settle() {
    for (int i = 0; i < 200; ++i) {
      Step(0.05);
      if (!carousel_->isMove) {
        Step(0.05);
        if (!carousel_->isMove) return;
      }
    }
  }

  EnhancedScrollView2D* carousel_;
  UIScript script_;
};

// The build fills children 1..5 with 4..0 in child order, slot 0 is child 5, the end children are spares.
TEST_F(EnhancedScrollView2DTest, BuildFillsTheVisibleChildren) {
  carousel_->InitItems(8);
  EXPECT_EQ(TakeLog(), "Card1:4 Card2:3 Card3:2 Card4:1 Card5:0 +0 ");
  EXPECT_EQ(carousel_->viewItems[0]->mine->Name(), "Card5");
  EXPECT_FALSE(carousel_->GetGameObject().GetChild(0)->ActiveSelf());
  EXPECT_FALSE(carousel_->GetGameObject().GetChild(6)->ActiveSelf());
  EXPECT_EQ(Shown(), "01234");
}

// A Positive step fills the entering spare with 5 first and shows 1..5; a Negative one shows 7, 0..3; the
// visible cards end on the slot geometry and the siblings follow the geometric order.
TEST_F(EnhancedScrollView2DTest, StepsTurnTheRing) {
  carousel_->InitItems(8);
  TakeLog();
  carousel_->OnButtonClicked(Move::Positive);
  EXPECT_EQ(TakeLog(), "Card0:5 -0 ");
  Settle();
  EXPECT_EQ(Shown(), "12345");
  EXPECT_EQ(TakeLog(), "+1 ");
  for (size_t k = 0; k < carousel_->viewItems.size(); ++k)
    EXPECT_EQ(carousel_->viewItems[k]->mine->GetComponent<RectTransform>()->anchoredPosition(),
              carousel_->viewParams[k].anchorPos);
  carousel_->OnButtonClicked(Move::Negative);
  Settle();
  carousel_->OnButtonClicked(Move::Negative);
  Settle();
  EXPECT_EQ(Shown(), "70123");
}

// Two slots ahead: two steps of 0.15 s, the leaving selection reported twice and the arrival once.
TEST_F(EnhancedScrollView2DTest, ItemClickRunsSeveralFasterSteps) {
  carousel_->InitItems(8);
  TakeLog();
  carousel_->OnItemClicked(carousel_->viewItems[2]->mine->Name());
  EXPECT_FLOAT_EQ(carousel_->mDuration / carousel_->mRate, 0.15f);
  Steps(4, 0.05);  // 0.2 s: the first step is over
  EXPECT_EQ(carousel_->mCounter, 1);
  Settle();
  EXPECT_EQ(Shown(), "23456");
  EXPECT_EQ(TakeLog(), "Card0:5 -0 Card6:6 -1 +2 ");
  carousel_->OnItemClicked(carousel_->viewItems[0]->mine->Name());  // the selected one
  EXPECT_FALSE(carousel_->isMove);
}

// With 3 data entries on 5 slots the ring has 5 entries; a move that leaves 3 or 4 in slot 0 steps on.
TEST_F(EnhancedScrollView2DTest, EntriesBeyondTheDataAreSkipped) {
  carousel_->InitItems(3);
  carousel_->OnButtonClicked(Move::Negative);
  Settle();
  EXPECT_LT(carousel_->viewItems[0]->viewIndex, 3);
  EXPECT_EQ(Shown(), "23401");
}

// No data: a step still ends instead of skipping forever.
TEST_F(EnhancedScrollView2DTest, NoDataEndsTheStep) {
  carousel_->InitItems(0);
  carousel_->OnButtonClicked(Move::Positive);
  Settle();
  EXPECT_FALSE(carousel_->isMove);
}

// Swipes: more than 10 pixels up steps Positive; exactly 10 does nothing; a filtered Negative is refused.
TEST_F(EnhancedScrollView2DTest, Swipes) {
  Input input(E());
  auto* scroll = carousel_->GetGameObject().AddComponent<ReScrollRect>();
  carousel_->scrollRect = scroll;
  carousel_->ListenToScrollRect();
  carousel_->InitItems(8);
  auto swipe = [&](float dy) {
    input.TouchDown(0, {300, 300});
    Step(0.01);
    scroll->OnPointerDown();
    input.TouchMove(0, {300, 300 + dy});
    Step(0.01);
    scroll->OnPointerUp();
    input.TouchUp(0);
    Step(0.01);
  };
  swipe(10);
  EXPECT_FALSE(carousel_->isMove);
  carousel_->shouldFilter = true;
  swipe(-40);
  EXPECT_FALSE(carousel_->isMove);
  swipe(40);
  EXPECT_TRUE(carousel_->isMove);
}

// Scripts build and step the carousel through its binding, with a self table for the callbacks.
TEST_F(EnhancedScrollView2DTest, ScriptsDriveTheCarousel) {
  script_.SetGlobal("carousel", carousel_);
  script_.Run(
      "panel = { fills = 0 }\n"
      "function panel:fill(card, i) self.fills = self.fills + 1 end\n"
      "carousel:SetSelf(panel)\n"
      "carousel.onInitializeItemLua = panel.fill\n"
      "carousel.onItemSelectedLua = nil\n"
      "carousel:InitItems(8)\n"
      "carousel:OnButtonClicked(ViewMoveType.Positive)\n"
      "moving = tostring(carousel:GetMoveFlag()); fills = panel.fills");
  EXPECT_EQ(script_.Number("fills"), 6);
  EXPECT_EQ(script_.String("moving"), "true");
}

}  // namespace
