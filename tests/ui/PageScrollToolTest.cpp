#include "ui/PageScrollTool.h"

#include "tests/support/EngineFixture.h"
#include "tests/ui/UIScript.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace engine;

// A pager on a scroll view, with its own scrollbar and an indicator row painted by a script that records
// which page it was told is current.
class PageScrollToolTest : public testing_support::EngineFixture {
 protected:
  PageScrollToolTest() {
    GameObject* view = E().CreateObject("Pager");
    view->AddComponent<ReScrollRect>();
    bar_ = E().CreateObject("Bar")->AddComponent<Scrollbar>();
    pager_ = view->AddComponent<PageScrollTool>();
    pager_->m_Scrollbar = bar_;
    pager_->bottomParent = E().CreateObject("Dots");
    dot_ = std::make_shared<GameObjectTemplate>("Dot", nlohmann::json{{"name", "Dot"}});
    pager_->bottomPrefab = dot_.get();
    script_.Run(
        "made = 0; current = -1\n"
        "function init(dot, i) made = made + 1 end\n"
        "function show(dot, i, on) if on then current = i end end");
    pager_->onInitBottomItemLua = script_.Function("init");
    pager_->OnShowBottomItemLua = script_.Function("show");
  }
  // Releases the drag with the bar at `at` and runs the glide to its end.
  float ReleaseAt(float at) {
    bar_->SetValue(at);
    pager_->rect->OnPointerUp();
    for (int i = 0; i < 600 && pager_->mNeedMove; ++i) Step();
    return bar_->value();
  }

  Scrollbar* bar_;
  PageScrollTool* pager_;
  std::shared_ptr<GameObjectTemplate> dot_;
  UIScript script_;
};

// Three pages: values 0, 0.5, 1 with ranges (0, 0.25], (0.25, 0.75], (0.75, 1]; a release glides to the
// page its value selects and ends exactly on it; a release at exactly 0 keeps the earlier target.
TEST_F(PageScrollToolTest, ReleaseGlidesToThePageItSelects) {
  pager_->InitPages(3);
  ASSERT_EQ(pager_->m_ScrollArray.size(), 3u);
  EXPECT_FLOAT_EQ(pager_->m_ScrollArray[1].second.minValue, 0.25f);
  EXPECT_FLOAT_EQ(pager_->m_ScrollArray[1].second.maxValue, 0.75f);
  EXPECT_EQ(script_.Number("made"), 3);
  EXPECT_EQ(script_.Number("current"), 0);
  EXPECT_EQ(ReleaseAt(0.3f), 0.5f);
  EXPECT_EQ(pager_->curPageNum, 1);
  EXPECT_EQ(script_.Number("current"), 1);
  EXPECT_EQ(ReleaseAt(0.25f), 0.f);
  pager_->mTargetValue = 1;
  EXPECT_EQ(ReleaseAt(0.f), 1.f);
}

// Rebuilding leaves exactly the new pages; the arrows stop at the ends; a tap on an indicator that does
// not exist does nothing.
TEST_F(PageScrollToolTest, PagesArrowsAndIndicators) {
  pager_->InitPages(3);
  pager_->InitPages(4);
  ASSERT_EQ(pager_->targetValues.size(), 4u);
  EXPECT_FLOAT_EQ(pager_->targetValues[1], 1.f / 3);
  EXPECT_EQ(pager_->bottomParent->ChildCount(), 4u);
  pager_->OnRightClick();
  EXPECT_FALSE(pager_->mNeedMove);
  pager_->OnBottomClick(3);
  EXPECT_EQ(script_.Number("current"), 3);
  for (int i = 0; i < 600 && pager_->mNeedMove; ++i) Step();
  EXPECT_EQ(bar_->value(), 1.f);
  pager_->OnLeftClick();
  EXPECT_FALSE(pager_->mNeedMove);
  pager_->OnBottomClick(7);
  pager_->OnBottomClick(-1);
  EXPECT_FALSE(pager_->mNeedMove);
  EXPECT_EQ(pager_->curPageNum, 3);
}

// One page: the value 0 and the range (0, 1], so a release anywhere but 0 stays on it.
TEST_F(PageScrollToolTest, OnePage) {
  pager_->InitPages(1);
  ASSERT_EQ(pager_->m_ScrollArray.size(), 1u);
  EXPECT_EQ(pager_->m_ScrollArray[0].first, 0.f);
  EXPECT_EQ(pager_->m_ScrollArray[0].second.maxValue, 1.f);
  EXPECT_EQ(ReleaseAt(0.7f), 0.f);
}

// Scripts drive the pager through its binding, with a self table for the painting callback.
TEST_F(PageScrollToolTest, ScriptsDriveThePager) {
  script_.SetGlobal("pager", pager_);
  script_.Run(
      "panel = { shown = -1 }\n"
      "function panel:show(dot, i, on) if on then self.shown = i end end\n"
      "pager:SetSelf(panel)\n"
      "pager.OnShowBottomItemLua = panel.show\n"
      "pager:InitPages(2)\n"
      "pager:OnBottomClick(1)\n"
      "shown = panel.shown");
  EXPECT_EQ(script_.Number("shown"), 1);
  EXPECT_TRUE(pager_->mNeedMove);
}

}  // namespace
