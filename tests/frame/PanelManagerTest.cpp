/*
 * Checks how PanelManager opens, refuses, closes, clears and fits panels, using an in-memory
 * bundle loader in place of real bundles. The fixture registers JSON factories for the two
 * component types its templates use, installs that loader, drops leftover manager state and builds
 * a UIRoot/GUIRoot pair to hold the panels. Tests go through Open, whose request is answered
 * before it returns, so a panel can be inspected on the next line. The loader also records the
 * paths given back, which shows whether closing or clearing released a bundle.
 */
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/SceneFile.h"
#include "frame/AutoAdjustAllScreen.h"
#include "frame/BundleLoader.h"
#include "frame/LuaBehaviour.h"
#include "frame/PanelManager.h"
#include "frame/ResourceManager.h"
#include "tests/support/FrameFixture.h"

#include <gmock/gmock.h>

namespace {

using engine::GameObject;
using engine::RectTransform;

// Templates by path, answered at once; bundle references given back are recorded.
class PanelBundles : public BundleLoader {
 public:
  std::map<std::string, std::shared_ptr<engine::GameObjectTemplate>> templates;
  std::vector<std::string> released;
  bool Exists() override { return true; }
  void LoadPrefabAsync(const std::string& name, TemplateAnswer cb, const std::string&) override {
    // An unknown path is answered with a null template and false. The pointer passed on is
    // borrowed from the map, so an entry has to stay in place while its template is in use.
    auto it = templates.find(name);
    cb(it == templates.end() ? nullptr : it->second.get(), it != templates.end());
  }
  void ReleaseResource(const std::string& name, const std::string&) override { released.push_back(name); }
};

class PanelManagerTest : public testing_support::FrameFixture {
 protected:
  void SetUp() override {
    // Anchors are optional in the JSON: a missing one leaves the component's default, which the
    // marker children and the shop panel rely on.
    engine::ComponentTypes::Register("RectTransform", [](GameObject& o, const nlohmann::json& p) {
      auto* r = o.AddComponent<RectTransform>();
      if (p.contains("anchorMin")) r->SetAnchorMin({p["anchorMin"][0].get<float>(), p["anchorMin"][1].get<float>()});
      if (p.contains("anchorMax")) r->SetAnchorMax({p["anchorMax"][0].get<float>(), p["anchorMax"][1].get<float>()});
      return r;
    });
    engine::ComponentTypes::Register("AutoAdjustAllScreen", [](GameObject& o, const nlohmann::json& p) {
      auto* m = o.AddComponent<AutoAdjustAllScreen>();
      m->Align = static_cast<AutoAdjustAllScreen::AllScreenAlignment>(p.value("Align", 0));
      return m;
    });
    auto owned = std::make_unique<PanelBundles>();
    // Ownership moves to BundleLoader on the next line, so this raw pointer is good just until
    // TearDown installs nullptr.
    bundles_ = owned.get();
    BundleLoader::Install(std::move(owned));
    // Panels and load counts left by an earlier test must go first, or opening the same path here
    // could be refused as a duplicate.
    ResourceManager::Reset();
    PanelManager::Clear();
    StartFrame();
    GameObject* root = E().CreateObject("UIRoot");
    root->AddComponent<engine::Canvas>();
    GameObject* gui = E().CreateObject("GUIRoot", root);
    gui->SetTag("GUIRoot");
    auto* rect = gui->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    // The string serves twice, as the child's name and, through atoi, as its Align value: any("2")
    // builds a child that FindChild("2") finds and whose Align is 2, the RIGHT marker of the
    // wide-screen test.
    auto any = [](const char* align) {
      return nlohmann::json{
          {"name", align},
          {"components",
           {{{"type", "RectTransform"}}, {{"type", "AutoAdjustAllScreen"}, {"Align", std::atoi(align)}}}}};
    };
    bundles_->templates["UI/UI_Bag_Panel"] = std::make_shared<engine::GameObjectTemplate>(
        "UI_Bag_Panel",
        nlohmann::json{{"name", "UI_Bag_Panel"},
                       {"components", {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}}},
                       {"children", {any("1"), any("2"), any("3")}}});
  }
  void TearDown() override { BundleLoader::Install(nullptr); }

  // Returns what the callback received, or null if it was given null or did not run. The callback
  // writes to a local by reference, which works because PanelBundles answers inside the call; a
  // loader answering later would write to a dead variable.
  GameObject* Open(const std::string& path, bool scriptForm = false) {
    GameObject* opened = nullptr;
    if (scriptForm) PanelManager::CreatePanel(path, [&](GameObject* p) { opened = p; });
    else
      PanelManager::CreatePanel(
          path, [&](GameObject* p) { opened = p; }, false);
    return opened;
  }

  PanelBundles* bundles_ = nullptr;
};

TEST_F(PanelManagerTest, PanelsOpenUnderTheRootOncePerPath) {
  GameObject* panel = Open("UI/UI_Bag_Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Name(), "UI_Bag_Panel");
  EXPECT_EQ(panel->Parent()->Name(), "GUIRoot");
  EXPECT_EQ(panel->Layer(), 5);
  EXPECT_EQ(PanelManager::Find("UI/UI_Bag_Panel"), panel);
  // The refused second open yields no panel through the callback, so Open returns null rather than
  // the existing panel.
  EXPECT_EQ(Open("UI/UI_Bag_Panel"), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "UI_Bag_Panel panel has existed that can NOT create again"), 1);
  EXPECT_EQ(Open("UI/UI_Missing_Panel"), nullptr);
}

// A panel whose object was destroyed by other means can be opened again.
TEST_F(PanelManagerTest, APanelDestroyedElsewhereCanOpenAgain) {
  GameObject* panel = Open("UI/UI_Bag_Panel");
  // This bypasses ClosePanelUI, so the manager still has an entry for the path when the next open
  // asks for it.
  E().DestroyImmediate(panel);
  EXPECT_NE(Open("UI/UI_Bag_Panel"), nullptr);
}

TEST_F(PanelManagerTest, CloseGivesTheBundleBackUnlessLocal) {
  GameObject* panel = Open("UI/UI_Bag_Panel");
  PanelManager::ClosePanelUI(panel);
  // The step lets the destruction finish before the scene is searched by name.
  Step();
  EXPECT_EQ(PanelManager::Find("UI/UI_Bag_Panel"), nullptr);
  EXPECT_EQ(E().Find("UI_Bag_Panel"), nullptr);
  EXPECT_THAT(bundles_->released, testing::ElementsAre("UI/UI_Bag_Panel"));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0);
  panel = Open("UI/UI_Bag_Panel");
  // The second argument marks the panel as local: it closes, but the count of released paths stays
  // at the 1 left by the first close.
  PanelManager::ClosePanelUI(panel, true);
  EXPECT_EQ(bundles_->released.size(), 1u);
  PanelManager::ClosePanelUI(nullptr);
}

TEST_F(PanelManagerTest, ScriptFormAddsCanvasAndRaycaster) {
  GameObject* framePanel = Open("UI/UI_Bag_Panel");
  EXPECT_EQ(framePanel->GetComponent<engine::Canvas>(), nullptr);
  // The path can be open once at a time, so the first form is closed and stepped away before the
  // other is requested.
  PanelManager::ClosePanelUI(framePanel);
  Step();
  GameObject* scriptPanel = Open("UI/UI_Bag_Panel", true);
  ASSERT_NE(scriptPanel->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_TRUE(scriptPanel->GetComponent<engine::Canvas>()->overrideSorting);
  EXPECT_NE(scriptPanel->GetComponent<engine::GraphicRaycaster>(), nullptr);
}

struct ScreenCase {
  int width, height;
  float inset;  // 0: no wide-screen fitting
};

// Wider than 2:1 the panel covers the central 1500 units and the markers reach out by the inset.
TEST_F(PanelManagerTest, WideScreensInsetThePanel) {
  // The insets follow from scaling the width to a height of 750: 2340 * 750 / 1080 = 1625, and
  // (1625 - 1500) / 2 = 62.5. 2160 by 1080 is exactly 2:1, which is not wider than 2:1, so it
  // checks the boundary.
  const ScreenCase cases[] = {{2340, 1080, 62.5f}, {2400, 1080, 83.333336f}, {2160, 1080, 0}, {1334, 750, 0}};
  for (const ScreenCase& c : cases) {
    // Each case reopens the same path, so the previous panel has to be gone. The screen size is
    // then set before Open, because the fitting happens for the size found there.
    PanelManager::Clear();
    Step();
    E().App().screenWidth = c.width;
    E().App().screenHeight = c.height;
    GameObject* panel = Open("UI/UI_Bag_Panel");
    ASSERT_NE(panel, nullptr);
    auto* rect = panel->GetComponent<RectTransform>();
    EXPECT_EQ(rect->sizeDelta().y, 0.f);
    // The marked children start from a default rect: offsets (-50, 50) around their anchor.
    auto offsets = [&](const char* child) {
      auto* r = panel->FindChild(child)->GetComponent<RectTransform>();
      // Subtracting the default offsets leaves the movement alone: a left edge at -112.5 gives
      // -62.5, and an untouched marker gives 0.
      return std::pair(r->offsetMin().x + 50.f, r->offsetMax().x - 50.f);
    };
    if (c.inset == 0) {
      EXPECT_EQ(rect->sizeDelta().x, 0.f) << c.width;
      EXPECT_EQ(offsets("1").first, 0.f) << c.width;
      continue;
    }
    EXPECT_FLOAT_EQ(rect->sizeDelta().x, 1500.f) << c.width;
    EXPECT_FLOAT_EQ(rect->offsetMin().x, c.inset) << c.width;
    // The panel's left edge sits 62.5 units in, so moving a marker by -62.5 brings it back to the
    // screen's edge. LEFT and RIGHT shift both offsets and keep the width; LEFT_AND_RIGHT moves
    // them apart, widening the marker by 125.
    EXPECT_FLOAT_EQ(offsets("1").first, -c.inset) << "LEFT";
    EXPECT_FLOAT_EQ(offsets("1").second, -c.inset) << "LEFT";
    EXPECT_FLOAT_EQ(offsets("2").first, c.inset) << "RIGHT";
    EXPECT_FLOAT_EQ(offsets("2").second, c.inset) << "RIGHT";
    EXPECT_FLOAT_EQ(offsets("3").first, -c.inset) << "LEFT_AND_RIGHT";
    EXPECT_FLOAT_EQ(offsets("3").second, c.inset) << "LEFT_AND_RIGHT";
  }
}

TEST_F(PanelManagerTest, ClearDestroysEveryPanelAndGivesNothingBack) {
  Open("UI/UI_Bag_Panel");
  PanelManager::Clear();
  Step();
  EXPECT_EQ(E().Find("UI_Bag_Panel"), nullptr);
  // Unlike ClosePanelUI, Clear destroys the panel without returning its bundle reference.
  EXPECT_TRUE(bundles_->released.empty());
  EXPECT_NE(Open("UI/UI_Bag_Panel"), nullptr);
}

// Panels open under the panel root in the order they arrive, the newest last; a template's own
// behaviour is kept.
TEST_F(PanelManagerTest, PanelsStackInOrderAndKeepTheirBehaviour) {
  bundles_->templates["UI/UI_Shop_Panel"] = std::make_shared<engine::GameObjectTemplate>(
      "UI_Shop_Panel", nlohmann::json{{"name", "UI_Shop_Panel"}, {"components", {{{"type", "RectTransform"}}}}});
  GameObject* bag = Open("UI/UI_Bag_Panel");
  GameObject* shop = Open("UI/UI_Shop_Panel");
  GameObject* root = bag->Parent();
  ASSERT_EQ(root, shop->Parent());
  // Counting from the end keeps the check independent of other children the root may have.
  EXPECT_EQ(root->GetChild(root->ChildCount() - 1), shop);
  EXPECT_EQ(root->GetChild(root->ChildCount() - 2), bag);
  // The bag template lists just a RectTransform, so this single LuaBehaviour was attached while
  // opening.
  EXPECT_EQ(bag->GetComponents<LuaBehaviour>().size(), 1u);
}

}  // namespace
