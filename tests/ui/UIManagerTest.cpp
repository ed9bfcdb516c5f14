#include "ui/UIManager.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/RectTransform.h"
#include "engine/world/Camera.h"
#include "engine/world/Material.h"
#include "services/ConfigSource.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

class UIManagerTest : public testing_support::EngineFixture {
 protected:
  void Screen(int w, int h) {
    E().App().screenWidth = w;
    E().App().screenHeight = h;
  }
  CanvasScaler* Scaler() { return UIManager::UICanvasObj()->GetComponent<CanvasScaler>(); }
};

// Guards the built root: its objects, tags, layers, cameras and the stretched panel root.
TEST_F(UIManagerTest, BuildsRoot) {
  Screen(1334, 750);
  E().App().dpi = 440;
  UIManager* ui = UIManager::GetInst();
  ASSERT_TRUE(ui);
  EXPECT_EQ(UIManager::GetInst(), ui);
  GameObject* canvasObj = UIManager::UICanvasObj();
  EXPECT_EQ(canvasObj->Name(), "UICanvas");
  EXPECT_EQ(canvasObj->Layer(), 5);
  EXPECT_EQ(canvasObj->GetScene(), &E().KeptScene());
  auto* canvas = canvasObj->GetComponent<Canvas>();
  EXPECT_EQ(canvas->renderMode, RenderMode::ScreenSpaceCamera);
  EXPECT_TRUE(canvasObj->GetComponent<GraphicRaycaster>());
  Camera* cam = ui->UICamera();
  ASSERT_TRUE(cam);
  EXPECT_EQ(cam->GetGameObject().Tag(), "GuiCamera");
  EXPECT_EQ(cam->cullingMask, 32 | 256);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 3.75f);
  EXPECT_EQ(canvas->worldCamera(), cam);
  auto* safe = canvasObj->FindChild("SafeCamera")->GetComponent<Camera>();
  EXPECT_EQ(safe->cullingMask, 0);
  EXPECT_EQ(safe->depth, -50);
  GameObject* root = canvasObj->FindChild("GUIRoot");
  EXPECT_EQ(&ui->GetGameObject(), root);
  EXPECT_EQ(root->Tag(), "GUIRoot");
  ASSERT_TRUE(UIManager::UIEventSystem());
  EXPECT_EQ(UIManager::UIEventSystem()->pixelDragThreshold, 10);
  Step();
  EXPECT_FLOAT_EQ(root->GetComponent<RectTransform>()->rect().width, 1334);
  // One UI unit is 0.01 world units and the camera is 10 units in front of the canvas.
  EXPECT_NEAR(canvasObj->GetTransform().LossyScale().x, 0.01f, 1e-6f);
  EXPECT_NEAR(cam->GetTransform().Position().z - canvasObj->GetTransform().Position().z, -10.f, 1e-4f);
  E().RegisterScene("Next", [](Engine&, Scene&) {});
  E().LoadScene("Next");
  Step();
  EXPECT_EQ(UIManager::GetInst(), ui);
}

struct ScreenCase {
  int width, height;
  float match;
  float widthScale, heightScale;
};

// Guards the aspect rule on 16:9, wider than 2:1, 4:3 and portrait screens.
TEST_F(UIManagerTest, MatchFollowsAspect) {
  const ScreenCase cases[] = {
      {1334, 750, 1, 1, 1},
      {2400, 1080, 1, 2400.f / 1334, 1.44f},
      {1024, 768, 0, 1024.f / 1334, 768.f / 750},
      {1536, 2048, 0, 1536.f / 1334, 2048.f / 750},
  };
  for (const auto& c : cases) {
    engine_.reset();  // a fresh process state: a new engine and no root
    engine_ = std::make_unique<Engine>(clock_, wall_);
    Screen(c.width, c.height);
    ASSERT_TRUE(UIManager::GetInst());
    Step();
    EXPECT_FLOAT_EQ(Scaler()->matchWidthOrHeight, c.match) << c.width << "x" << c.height;
    EXPECT_NEAR(UIManager::ScreenWidthScale(), c.widthScale, 1e-5f);
    EXPECT_NEAR(UIManager::ScreenHeightScale(), c.heightScale, 1e-5f);
    // The canvas spans the screen seen through the UI camera.
    auto corners = UIManager::UICanvasObj()->GetComponent<RectTransform>()->GetWorldCorners();
    Vector3 top = UIManager::GetInst()->UICamera()->WorldToScreenPoint(corners[2]);
    EXPECT_NEAR(top.x, c.width, 0.05f);
    EXPECT_NEAR(top.y, c.height, 0.05f);
  }
}

// Guards the per-frame match component on its own canvas.
TEST_F(UIManagerTest, UpdateMatchWidthOrHeightEveryFrame) {
  Screen(2400, 1080);
  auto* obj = E().CreateObject("c");
  obj->AddComponent<Canvas>();
  auto* scaler = obj->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {1334, 750};
  obj->AddComponent<UpdateMatchWidthOrHeight>();
  Step();
  EXPECT_EQ(scaler->matchWidthOrHeight, 1);
  Screen(1536, 2048);
  Step();
  EXPECT_EQ(scaler->matchWidthOrHeight, 0);
}

// Guards finding an authored root: nothing built, the camera tagged, no second event system.
TEST_F(UIManagerTest, FindsExistingRoot) {
  auto* canvasObj = E().CreateObject("UICanvas");
  canvasObj->AddComponent<Canvas>();
  auto* root = E().CreateObject("Panels", canvasObj);
  root->SetTag("GUIRoot");
  root->GetTransform().SetLocalPosition({5, 5, 5});
  auto* camObj = E().CreateObject("UICamera", canvasObj);
  camObj->AddComponent<Camera>();
  E().CreateObject("ES")->AddComponent<EventSystem>();
  size_t before = E().ObjectCount();
  UIManager* ui = UIManager::GetInst();
  ASSERT_TRUE(ui);
  EXPECT_EQ(&ui->GetGameObject(), root);
  EXPECT_EQ(root->GetTransform().LocalPosition(), Vector3(0.f));
  EXPECT_EQ(camObj->Tag(), "GuiCamera");
  EXPECT_EQ(ui->UICamera(), camObj->GetComponent<Camera>());
  EXPECT_EQ(UIManager::UIEventSystem(), nullptr);
  EXPECT_EQ(E().ObjectCount(), before);
  // Reset finds the same root and republishes the shader values.
  Shader::ClearGlobals();
  ui->Reset();
  EXPECT_EQ(UIManager::GetInst(), ui);
  auto light = Shader::GetGlobalFloatArray("_GlobalCharLight");
  ASSERT_EQ(light.size(), 3u);
  EXPECT_NEAR(light[0], -0.1987f, 1e-3f);
  EXPECT_NEAR(light[1], 0.5443f, 1e-3f);
  EXPECT_NEAR(light[2], -0.8150f, 1e-3f);
  Matrix4x4 proj;
  EXPECT_TRUE(Shader::GetGlobalMatrix("_PerspCamProj", proj));
}

// Guards a found canvas without a panel root: logged, null, and tried again on the next call.
TEST_F(UIManagerTest, CanvasWithoutPanelRoot) {
  E().CreateObject("UICanvas")->AddComponent<Canvas>();
  EXPECT_EQ(UIManager::GetInst(), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Error, "Can't find GUIRoot!!!"), 1);
  EXPECT_EQ(log_.Count(LogLevel::Error, "Can't find UICamera"), 1);
  EXPECT_EQ(UIManager::GetInst(), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Error, "Can't find GUIRoot!!!"), 2);
}

class UIConfigTest : public UIManagerTest {
 protected:
  void SetUp() override {
    ConfigSource::SetLoaders(
        ConfigSource::FromMemory({
            {"UI/ABFileConfigHead", R"({"id":[1,2],"ab_name":["head","head"],"asset_name":["h1","x"]})"},
            {"UI/ABFileConfigSkill", R"({"id":[7],"ab_name":["skill"],"asset_name":["s7"]})"},
            {"UI/ABFileConfigUI", R"({"id":[3],"ab_name":["ui"],"asset_name":["x"],"extra":[0]})"},
        }),
        nullptr);
    ui_ = UIManager::GetInst();
    ui_->LoadUIConfig();
  }
  void TearDown() override { ConfigSource::SetLoaders(nullptr, nullptr); }
  UIManager* ui_ = nullptr;
};

// Guards the tables: lookups by kind and id, the first record of an asset name winning, and a missing table
// keeping its own slot so later kinds are not shifted.
TEST_F(UIConfigTest, LookupsAndMissingTable) {
  EXPECT_EQ(log_.Count(LogLevel::Error, "LoadUIConfigByName error,[UI/ABFileConfigIcon] Can't find !"), 1);
  const UIABConfigClass* skill = ui_->GetUIConfig(UIConfigTypeEnum::Skill, 7);
  ASSERT_TRUE(skill);
  EXPECT_EQ(skill->ABName(), "skill");
  EXPECT_EQ(ui_->GetUIConfigName(3, 3), "x");
  ASSERT_TRUE(ui_->GetUIConfig("x"));
  EXPECT_EQ(ui_->GetUIConfig("x")->ABName(), "head");
  EXPECT_EQ(ui_->GetUIConfig("none"), nullptr);
  log_.Clear();
  EXPECT_EQ(ui_->GetUIConfig(1, 1), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Error, "dic not ContainsKey type[Icon],id[1]"), 1);
}

// Guards the three lookup messages.
TEST_F(UIConfigTest, BadLookups) {
  log_.Clear();
  EXPECT_EQ(ui_->GetUIConfigName(3, 99), "");
  EXPECT_EQ(log_.Count(LogLevel::Error, "dic not ContainsKey type[UIOther],id[99]"), 1);
  EXPECT_EQ(ui_->GetUIConfig(4, 1), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Error, "GetUIConfig error: type [Num] < UIConfigTypeEnum.Num[Num]"), 1);
  EXPECT_EQ(ui_->GetUIConfig(-1, 1), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Error, "GetUIConfig error: type [-1] < UIConfigTypeEnum.Num[Num]"), 1);
  ui_->Clear();
  EXPECT_EQ(ui_->GetUIConfig(0, 1), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Error, "GetUIConfig error: type [Head] < configDicList.Count[0]"), 1);
}

}  // namespace
