#include "ui/TabNavigator.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/Selectable.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

const Color kNormal{0.5f, 0.5f, 0.5f, 1}, kSelected{1, 0.8f, 0, 1};

class TabNavigatorTest : public testing_support::EngineFixture {
 protected:
  // Tabs A, B and C, each with a page; A is the first selection.
  TabNavigatorTest() {
    GameObject* row = E().CreateObject("Tabs");
    for (const char* name : {"A", "B", "C"}) {
      GameObject* tab = E().CreateObject(name, row);
      tab->AddComponent<Image>();
      auto* item = tab->AddComponent<TabItem>();
      item->NormalColor = kNormal;
      item->SelectedColor = kSelected;
      item->TabPage = E().CreateObject(std::string(name) + "Page");
      tabs_.push_back(tab);
    }
    nav_ = row->AddComponent<TabNavigator>();
    for (GameObject* tab : tabs_) nav_->_Selectable.emplace_back(tab->AddComponent<Selectable>());
    nav_->FirstSelect = tabs_[0];
    Step();
  }
  Color ColorOf(int i) const { return tabs_[static_cast<size_t>(i)]->GetComponent<Image>()->color(); }
  bool PageShown(int i) const { return tabs_[static_cast<size_t>(i)]->GetComponent<TabItem>()->TabPage->ActiveSelf(); }

  std::vector<GameObject*> tabs_;
  TabNavigator* nav_;
};

// Selecting C turns A back to normal and hides A's page; re-selecting the current tab changes nothing.
TEST_F(TabNavigatorTest, SelectingATabDeselectsTheLastOne) {
  EXPECT_EQ(ColorOf(0), kSelected);
  EXPECT_EQ(ColorOf(1), kNormal);
  EXPECT_EQ(nav_->getSelectedIndex(), 0);
  PointerEventData data;
  tabs_[2]->GetComponent<TabItem>()->OnSelect(data);
  EXPECT_EQ(ColorOf(2), kSelected);
  EXPECT_TRUE(PageShown(2));
  EXPECT_EQ(ColorOf(0), kNormal);
  EXPECT_FALSE(PageShown(0));
  EXPECT_EQ(nav_->getSelectedIndex(), 2);

  tabs_[2]->GetComponent<TabItem>()->TabPage->SetActive(false);  // a script hid it
  TabNavigator::SetSelect(tabs_[2]);
  EXPECT_FALSE(PageShown(2));
}

// The current tab is held as a handle: once its panel is destroyed it reads as none, and the next
// selection deselects nothing that is gone.
TEST_F(TabNavigatorTest, ADestroyedCurrentTabReadsAsNone) {
  TabNavigator::SetSelect(tabs_[1]);
  E().DestroyImmediate(tabs_[1]);
  EXPECT_EQ(TabNavigator::lastSelect(), nullptr);
  EXPECT_EQ(nav_->getSelectedIndex(), -1);
  TabNavigator::SetSelect(tabs_[0]);
  EXPECT_EQ(ColorOf(0), kSelected);
}

}  // namespace
