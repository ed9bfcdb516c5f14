#include "ui/LayoutFitters.h"

#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/SceneFile.h"
#include "tests/support/CameraCanvas.h"
#include "tests/support/EngineFixture.h"
#include "ui/LanguageImage.h"
#include "ui/UIComponentTypes.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class LayoutFittersTest : public testing_support::EngineFixture {
 protected:
  LayoutFittersTest() : ui_(E(), "UICanvas") {}
  // An element of `size` under `parent` (the canvas when null).
  RectTransform* Element(const char* name, Vector2 size, GameObject* parent = nullptr) {
    auto* rect = RectTransform::Ensure(*E().CreateObject(name, parent ? parent : ui_.object));
    rect->SetSizeDelta(size);
    return rect;
  }
  static Vector2 Size(const RectTransform* r) { return {r->rect().width, r->rect().height}; }

  testing_support::CameraCanvas ui_;
};

// The ratio is applied when the element is enabled, not followed afterwards; a zero reference size on the
// divided axis leaves the size alone instead of making it infinite.
TEST_F(LayoutFittersTest, RectFixedScaleAppliesAtEnable) {
  RectTransform* rect = Element("Fixed", {320, 50});
  rect->GetGameObject().SetActive(false);
  auto* fixed = rect->GetGameObject().AddComponent<RectFixedScale>();
  fixed->StandSize = {16, 9};
  rect->GetGameObject().SetActive(true);
  EXPECT_EQ(Size(rect), Vector2(320, 180));
  rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 640);
  Step();
  EXPECT_EQ(Size(rect), Vector2(640, 180));
  rect->GetGameObject().SetActive(false);
  rect->GetGameObject().SetActive(true);
  EXPECT_EQ(Size(rect), Vector2(640, 360));

  fixed->BaseOnWidth = false;
  fixed->StandSize = {16, 0};
  rect->GetGameObject().SetActive(false);
  rect->GetGameObject().SetActive(true);
  EXPECT_EQ(Size(rect), Vector2(640, 360));
  fixed->StandSize = {0, 9};
  fixed->BaseOnWidth = true;
  rect->GetGameObject().SetActive(false);
  rect->GetGameObject().SetActive(true);
  EXPECT_EQ(Size(rect), Vector2(640, 360));
}

// Guards the template form: the ratio comes from the described StandSize, which the builder sets before the
// element's enable step (a 320 × 50 element of 16:9 becomes 180 high, not 50), also for an element made
// active later.
TEST_F(LayoutFittersTest, RectFixedScaleFromATemplate) {
  RegisterCanvasComponentTypes();
  RegisterUIComponentTypes();
  for (bool active : {true, false}) {
    nlohmann::json d = nlohmann::json::parse(R"({"name": "Fixed", "components": [
        {"type": "RectTransform", "sizeDelta": [320, 50]}, {"type": "RectFixedScale", "StandSize": [16, 9]}]})");
    d["active"] = active;
    GameObject* o = SceneFile::BuildObject(E(), d, ui_.object);
    ASSERT_NE(o, nullptr);
    o->SetActive(true);
    EXPECT_EQ(Size(o->GetComponent<RectTransform>()), Vector2(320, 180)) << active;
  }
}

// Single-text mode sizes the element after its text's rectangle plus margins, again every frame.
TEST_F(LayoutFittersTest, ResetWidthFollowsItsTextEveryFrame) {
  RectTransform* rect = Element("Label", {10, 10});
  RectTransform* textRect = Element("Text", {200, 40}, &rect->GetGameObject());
  textRect->GetGameObject().AddComponent<Text>();
  auto* reset = rect->GetGameObject().AddComponent<ResetWidth>();
  reset->m_Offset = 20;
  Step();
  EXPECT_EQ(Size(rect), Vector2(220, 70));
  textRect->SetSizeDelta({300, 40});
  Step();
  EXPECT_EQ(Size(rect), Vector2(320, 70));
  reset->m_IsMutil = true;
  reset->m_SetHeight = true;
  Step();
  EXPECT_EQ(Size(rect), Vector2(300, 40));
}

// Sizes add up on both axes; what sits on the component's own object is not counted, nor what is inactive;
// collecting neither takes the first child's size.
TEST_F(LayoutFittersTest, PreferredAutoSizeSumsWhatItCollected) {
  RectTransform* rect = Element("Auto", {0, 0});
  rect->GetGameObject().AddComponent<Image>();  // its own: never counted
  Element("A", {100, 20}, &rect->GetGameObject())->GetGameObject().AddComponent<Image>();
  Element("B", {50, 30}, &rect->GetGameObject())->GetGameObject().AddComponent<Image>();
  RectTransform* hidden = Element("C", {1000, 1000}, &rect->GetGameObject());
  hidden->GetGameObject().AddComponent<Image>();
  rect->GetGameObject().SetActive(false);
  auto* fit = rect->GetGameObject().AddComponent<PreferredAutoSize>();
  fit->FindImage = true;
  fit->ApplyWidth = fit->ApplyHeight = true;
  fit->Offset = {10, 4};
  hidden->GetGameObject().SetActive(false);
  rect->GetGameObject().SetActive(true);
  fit->ForceUpdate();
  EXPECT_EQ(Size(rect), Vector2(160, 54));

  fit->ApplyHeight = false;
  fit->DefaultSize = {0, 77};
  fit->Recompute();
  EXPECT_EQ(Size(rect), Vector2(160, 81));

  fit->FindImage = false;
  fit->ApplyHeight = true;
  fit->ForceUpdate();
  EXPECT_EQ(Size(rect), Vector2(110, 24));  // the first child, A
}

// An id of 0 or less leaves the image's sprite alone (no load is asked for).
TEST_F(LayoutFittersTest, LanguageImageWithoutIdKeepsItsSprite) {
  RectTransform* rect = Element("Flag", {10, 10});
  auto* image = rect->GetGameObject().AddComponent<Image>();
  rect->GetGameObject().AddComponent<LanguageImage>();
  Step();
  EXPECT_EQ(image->sprite(), nullptr);
  EXPECT_FALSE(log_.Contains("SetImageSprite"));
}

}  // namespace
