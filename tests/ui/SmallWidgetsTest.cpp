#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/SceneFile.h"
#include "tests/support/EngineFixture.h"
#include "ui/AdjustRotateUIObj.h"
#include "ui/UIComponentTypes.h"

#include <nlohmann/json.hpp>

namespace {

using namespace engine;

// Small widgets as content describes them.
class SmallWidgetsTest : public testing_support::EngineFixture {
 protected:
  SmallWidgetsTest() {
    RegisterCanvasComponentTypes();
    RegisterUIComponentTypes();
  }
  GameObject* Build(const char* description) {
    return SceneFile::BuildObject(E(), nlohmann::json::parse(description), nullptr);
  }
};

// Guards the described rotation aid: the objects it lists by reference record their sizes when it is
// created, so a panel turned from 1334 to 750 wide makes a listed object 100 high about 56.2 high, and
// turning back restores 100.
TEST_F(SmallWidgetsTest, DescribedRotationAid) {
  GameObject* panel = Build(R"({"name": "Panel", "components": [
      {"type": "RectTransform", "sizeDelta": [1334, 750]}, {"type": "AdjustRotateUIObj", "horObjs": [{"ref": "Bar"}]}],
    "children": [{"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [300, 100]}]}]})");
  ASSERT_NE(panel, nullptr);
  auto* rect = panel->GetComponent<RectTransform>();
  auto* bar = panel->FindChild("Bar")->GetComponent<RectTransform>();
  Step();
  EXPECT_FLOAT_EQ(bar->rect().height, 100);
  rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 750);
  Step();
  EXPECT_NEAR(bar->rect().height, 56.22f, 0.01f);
  rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 1334);
  Step();
  EXPECT_NEAR(bar->rect().height, 100, 1e-3f);
}

}  // namespace
