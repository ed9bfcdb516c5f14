/*
 * Builds one JSON panel of tabs, pager and carousel through SceneFile and checks that the wiring
 * it describes exists on the live components. The fixture registers the component types and builds
 * the tree; the test then runs a frame, reads the tab selection, asks the pager for pages and
 * reads the carousel's fields. Expected objects are looked up by name with FindChild,
 * independently of the references under test.
 */
#include "ui/ScrollAidComponentTypes.h"

#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/Image.h"
#include "engine/core/SceneFile.h"
#include "tests/support/EngineFixture.h"
#include "ui/EnhancedScrollView2D.h"
#include "ui/PageScrollTool.h"
#include "ui/TabNavigator.h"
#include "ui/UIComponentTypes.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

// A panel described as a template: its tabs, pager and carousel name the objects they work on by path,
// and the pager's indicator template is described inline.
const char* const kPanel = R"({"name": "Panel", "components": [{"type": "RectTransform"}], "children": [
  {"name": "Tabs", "components": [{"type": "TabNavigator", "FirstSelect": {"ref": "Tabs/B"},
     "_Selectable": [{"ref": "Tabs/A"}, {"ref": "Tabs/B"}]}],
   "children": [
     {"name": "A", "components": [{"type": "Image"}, {"type": "Button"},
        {"type": "TabItem", "NormalColor": "#808080", "SelectedColor": "#FFFFFF", "TabPage": {"ref": "PageA"}}]},
     {"name": "B", "components": [{"type": "Image"}, {"type": "Button"},
        {"type": "TabItem", "NormalColor": "#808080", "SelectedColor": "#FFFFFF", "TabPage": {"ref": "PageB"}}]}]},
  {"name": "PageA"}, {"name": "PageB"},
  {"name": "Pager", "components": [{"type": "RectTransform"}, {"type": "ReScrollRect", "content": {"ref": "Pager/Content"}},
     {"type": "PageScrollTool", "bottomParent": {"ref": "Dots"}, "m_Scrollbar": {"ref": "Bar"},
      "bottomPrefab": {"template": {"name": "Dot", "components": [{"type": "Image"}]}}}],
   "children": [{"name": "Content", "components": [{"type": "RectTransform"}]}]},
  {"name": "Bar", "components": [{"type": "Scrollbar"}]},
  {"name": "Dots"},
  {"name": "Cards", "components": [{"type": "EnhancedScrollView2D", "scrollRect": {"ref": "Pager"}, "viewCount": 3}]}]})";

// Holds the panel built from kPanel; each test gets a new one, since the fixture is constructed
// per test.
class ScrollAidComponentTypesTest : public testing_support::EngineFixture {
 protected:
  ScrollAidComponentTypesTest() {
    // Both registrations come before the build, which has only the type names in the JSON to
    // create components from.
    RegisterCanvasComponentTypes();
    RegisterUIComponentTypes();
    // Null means no parent, so the panel is a root; reference paths such as "Tabs/B" start below
    // it and leave out "Panel".
    panel_ = SceneFile::BuildObject(E(), nlohmann::json::parse(kPanel), nullptr);
  }
  GameObject* panel_;
};

// The references reach their components once the tree stands, and the inline template makes indicators.
TEST_F(ScrollAidComponentTypesTest, TemplatesWireReferences) {
  ASSERT_NE(panel_, nullptr);
  Step();
  auto* nav = panel_->FindChild("Tabs")->GetComponent<TabNavigator>();
  EXPECT_EQ(TabNavigator::lastSelect(), panel_->FindChild("Tabs")->FindChild("B"));
  // Indices count from 0 in _Selectable order: A is 0, and B, named by FirstSelect, is 1.
  EXPECT_EQ(nav->getSelectedIndex(), 1);
  EXPECT_TRUE(panel_->FindChild("PageB")->ActiveSelf());

  auto* pager = panel_->FindChild("Pager")->GetComponent<PageScrollTool>();
  pager->InitPages(3);
  // Dots has no children in the description, so the three counted here come from InitPages(3), one
  // per page.
  EXPECT_EQ(panel_->FindChild("Dots")->ChildCount(), 3u);
  EXPECT_NE(panel_->FindChild("Dots")->GetChild(0)->GetComponent<Image>(), nullptr);
  EXPECT_EQ(pager->m_Scrollbar.Get(), panel_->FindChild("Bar")->GetComponent<Scrollbar>());

  auto* cards = panel_->FindChild("Cards")->GetComponent<EnhancedScrollView2D>();
  EXPECT_EQ(cards->viewCount, 3);
  // The reference names only the object "Pager", which carries several components; the field
  // receives its ReScrollRect.
  EXPECT_EQ(cards->scrollRect.Get(), panel_->FindChild("Pager")->GetComponent<ReScrollRect>());
  EXPECT_EQ(log_.Count(LogLevel::Error, ""), 0);
}

}  // namespace
