#include "engine/canvas/Canvas.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/canvas/Dropdown.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Text.h"
#include "engine/core/SceneFile.h"
#include "engine/storage/Files.h"
#include "services/PlaySoundID.h"
#include "services/ServicesComponentTypes.h"
#include "services/SoundID.h"
#include "tests/support/EngineFixture.h"
#include "tests/ui/UIScript.h"
#include "ui/AdjustRotateUIObj.h"
#include "ui/DropDownHelper.h"
#include "ui/UIComponentTypes.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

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
  static std::vector<std::string> Options(const Dropdown& d) {
    std::vector<std::string> out;
    for (const auto& o : d.options()) out.push_back(o.text);
    return out;
  }
};

// Guards the described dropdown and its helper: the helper finds the dropdown of its object, scripts fill it
// one option per call (a first call starts a new list, a last one appends it), the caption follows the
// selection and a change reaches the script's function with the index; an option that is no text is refused.
TEST_F(SmallWidgetsTest, DescribedDropdownWithItsHelper) {
  GameObject* o = Build(R"({"name": "Choice", "components": [
      {"type": "Dropdown", "options": ["Old", 7], "captionText": {"ref": "Label"}}, {"type": "DropDownHelper"}],
    "children": [{"name": "Label", "components": [{"type": "Text"}]}]})");
  ASSERT_NE(o, nullptr);
  auto* dropdown = o->GetComponent<Dropdown>();
  auto* label = o->FindChild("Label")->GetComponent<Text>();
  EXPECT_EQ(Options(*dropdown), (std::vector<std::string>{"Old"}));
  EXPECT_EQ(label->text(), "Old");
  EXPECT_EQ(log_.Count(LogLevel::Error, "option 7 is no text"), 1);
  Step();
  UIScript script;
  script.SetGlobal("helper", o->GetComponent<DropDownHelper>());
  script.Run(R"(heard = -1
    helper.OnOptionsChanged = function(index) heard = index end
    helper:AddOption("A", true, false)
    helper:AddOption("B", false, true))");
  EXPECT_EQ(Options(*dropdown), (std::vector<std::string>{"Old", "A", "B"}));
  script.Run(R"(helper:AddOption("A", true, false)
    helper:AddOption("B", false, true)
    helper:SetValue(2))");
  EXPECT_EQ(Options(*dropdown), (std::vector<std::string>{"Old", "A", "B", "A", "B"}));
  EXPECT_EQ(script.Number("heard"), 2);
  EXPECT_EQ(label->text(), "B");
  EXPECT_EQ(log_.Count(LogLevel::Error, "no dropdown"), 0);
}

// Guards the sample content's use of both: the sample scroll panel's dropdown has its caption and its helper,
// which a script fills, and the effect inside its rect mask is clipped by that mask.
TEST_F(SmallWidgetsTest, TheSampleScrollPanelPlacesADropdownAndAMaskedEffect) {
  auto text = Files::ReadText("content/bundles/ui_sample_scroll_panel/UI_Sample_Scroll_Panel.prefab");
  ASSERT_TRUE(text);
  GameObject* canvas = E().CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* panel = SceneFile::BuildObject(E(), nlohmann::json::parse(*text), canvas);
  ASSERT_NE(panel, nullptr);
  Step();
  GameObject* choice = panel->FindChild("Choice");
  ASSERT_NE(choice, nullptr);
  UIScript script;
  script.SetGlobal("helper", choice->GetComponent<DropDownHelper>());
  script.Run(R"(helper:AddOption("Meadow", true, false)
    helper:AddOption("Isle", false, true))");
  EXPECT_EQ(Options(*choice->GetComponent<Dropdown>()), (std::vector<std::string>{"Meadow", "Isle"}));
  EXPECT_EQ(choice->FindChild("Label")->GetComponent<Text>()->text(), "Meadow");
  EXPECT_TRUE(panel->FindChild("Glow/Sparkle/Label")->GetComponent<Text>()->clipEnabled());
  EXPECT_EQ(log_.Count(LogLevel::Error, "no dropdown"), 0);
}

// Guards the sound makers: a described object's sound ids are the ones its description gives, 201 without one.
TEST_F(SmallWidgetsTest, DescribedSoundIds) {
  RegisterServicesComponentTypes();
  GameObject* o = Build(R"({"name": "Button", "components": [{"type": "SoundID", "soundID": 305},
    {"type": "PlaySoundID", "soundID": 306}]})");
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetComponent<SoundID>()->soundID, 305);
  EXPECT_EQ(o->GetComponent<PlaySoundID>()->soundID, 306);
  GameObject* plain = Build(R"({"name": "Plain", "components": [{"type": "SoundID"}, {"type": "PlaySoundID"}]})");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetComponent<SoundID>()->soundID, 201);
  EXPECT_EQ(plain->GetComponent<PlaySoundID>()->soundID, 201);
}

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
