/*
 * Builds one panel template from JSON text and checks that the settings written there arrive on
 * the finished objects. The fixture registers the world, canvas and frame component types first,
 * since the template names its components by type. Instantiate then creates the whole tree, and
 * the checks walk it from the root to its children through FindChild. The build must also finish
 * without a logged warning.
 */
#include "engine/assets/Asset.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Selectable.h"
#include "engine/world/Physics.h"
#include "engine/world/WorldComponentTypes.h"
#include "frame/AutoAdjustAllScreen.h"
#include "frame/FrameComponentTypes.h"
#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

namespace {

class ComponentTypesTest : public testing_support::EngineFixture {
 protected:
  // The constructor runs before the test body, so all three groups of type names are known by the
  // time a template is instantiated.
  ComponentTypesTest() {
    engine::RegisterWorldComponentTypes();
    engine::RegisterCanvasComponentTypes();
    RegisterFrameComponentTypes();
  }
};

// A panel template written as content builds with its canvas, rect, button and marker settings.
TEST_F(ComponentTypesTest, TemplatesBuildWithTheirSettings) {
  engine::GameObjectTemplate panel("UI_Test_Panel", nlohmann::json::parse(R"({
    "name": "UI_Test_Panel",
    "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
      {"type": "Canvas", "overrideSorting": true, "sortingOrder": 7}],
    "children": [
      {"name": "Close", "components": [
        {"type": "Image", "color": "#FF0000"}, {"type": "Button"},
        {"type": "RectTransform", "sizeDelta": [80, 40], "anchoredPosition": [10, -20]},
        {"type": "AutoAdjustAllScreen", "Align": 2}]},
      {"name": "Door", "components": [{"type": "BoxCollider", "size": [2, 3, 4]}]},
      {"name": "Volume", "components": [{"type": "Slider", "minValue": 0, "maxValue": 10, "value": 4}]}]})"));
  engine::GameObject* o = panel.Instantiate(E());
  // An assertion rather than an expectation, because the lines below dereference the root.
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->GetComponent<engine::Canvas>()->overrideSorting);
  EXPECT_EQ(o->GetComponent<engine::Canvas>()->sortingOrder, 7);
  EXPECT_EQ(o->GetComponent<engine::RectTransform>()->anchorMax(), engine::Vector2(1, 1));
  engine::GameObject* close = o->FindChild("Close");
  EXPECT_NE(close->GetComponent<engine::Button>(), nullptr);
  // The JSON lists the rect after Image and Button, yet the object must end up with exactly one
  // rect, carrying the size given there.
  EXPECT_EQ(close->GetComponents<engine::RectTransform>().size(), 1u);
  EXPECT_EQ(close->GetComponent<engine::RectTransform>()->sizeDelta(), engine::Vector2(80, 40));
  // The template gives the alignment as a plain number, and 2 must read as RIGHT.
  EXPECT_EQ(close->GetComponent<AutoAdjustAllScreen>()->Align, AutoAdjustAllScreen::AllScreenAlignment::RIGHT);
  EXPECT_EQ(o->FindChild("Door")->GetComponent<engine::BoxCollider>()->size, engine::Vector3(2, 3, 4));
  EXPECT_EQ(o->FindChild("Volume")->GetComponent<engine::Slider>()->value(), 4.f);
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning), 0);
}

}  // namespace
