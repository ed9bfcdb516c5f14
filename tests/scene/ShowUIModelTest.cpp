#include "engine/canvas/Canvas.h"
#include "engine/canvas/Image.h"
#include "engine/script/EngineBindings.h"
#include "engine/script/LuaState.h"
#include "engine/world/Light.h"
#include "scene/RTCameraCtrl.h"
#include "scene/ShowUIModel.h"
#include "scene/bind/SceneBind.h"
#include "tests/scene/DollFixture.h"
#include "ui/UIManager.h"

#include <fmt/format.h>

namespace {

using engine::GameObject;
using engine::Vector3;

// The UI root on a 1334 x 750 screen (its camera's orthographic size 3.75).
class ShowUIModelTest : public testing_support::DollFixture {
 protected:
  void SetUp() override {
    E().App().screenWidth = 1334;
    E().App().screenHeight = 750;
    DollFixture::SetUp();
    ASSERT_NE(UIManager::GetInst(), nullptr);
    ui_ = ShowUIModel::GetInst();
  }
  ShowUIModel* ui_ = nullptr;
};

// Scale 100 on the reference screen gives s = 3.75: the doll's scale percent is 375 and its node is scaled 3.75.
TEST_F(ShowUIModelTest, ScaleOnTheReferenceScreen) {
  int64_t id = ui_->CreateUIModel(1, "Mossling", 100, 10, 20, nullptr);
  DollControl* doll = ui_->Doll(id);
  ASSERT_NE(doll, nullptr);
  EXPECT_EQ(doll->ModelScale, 375);
  EXPECT_FLOAT_EQ(doll->GetTransform().LocalScale().x, 3.75f);
  EXPECT_EQ(doll->GetGameObject().Name(), "Mossling_1_uidoll");
  EXPECT_NEAR(doll->GetTransform().LocalEulerAngles().y, 133, 1e-3);
}

// A side's light lives until its last doll goes; side 2's models go to "UI2".
TEST_F(ShowUIModelTest, LightLivesWhileUsed) {
  int64_t a = ui_->CreateUIModel(1, "Mossling", 100, 0, 0, nullptr);
  int64_t b = ui_->CreateUIModel(1, "Hero", 100, 0, 0, nullptr);
  ASSERT_NE(ui_->Light(1), nullptr);
  EXPECT_EQ(ui_->Light(1)->m_UseCount, 2);
  engine::Ref<engine::Light> light = ui_->Light(1)->m_Light.Get();
  EXPECT_EQ(light->cullingMask, 1 << Layer("UI"));
  ui_->RemoveModelDoll(a);
  Step();
  EXPECT_TRUE(light);
  ui_->RemoveModelDoll(b);
  Step();
  EXPECT_FALSE(light);
  EXPECT_EQ(ui_->Light(1), nullptr);
  int64_t c = ui_->CreateUIModel(2, "Hero", 100, 0, 0, nullptr);
  Arrive();
  EXPECT_EQ(ui_->Doll(c)->ModelObj()->Layer(), Layer("UI2"));
}

// With three dolls and none removed, the whole-registry reads answer with the first.
TEST_F(ShowUIModelTest, RegistryReadsTheFirstDoll) {
  int64_t a = ui_->CreateUIModel(1, "Mossling", 100, 0, 0, nullptr);
  ui_->CreateUIModel(1, "Hero", 100, 0, 0, nullptr);
  int64_t c = ui_->CreateUIModel(2, "Hero", 100, 0, 0, nullptr);
  Arrive();
  EXPECT_EQ(ui_->GetModelObj(c), ui_->Doll(a)->ModelObj());
}

// A render-texture doll removed while its model loads is released: it never appears and its light goes.
TEST_F(ShowUIModelTest, RenderTextureDollRemovedWhileLoading) {
  auto* image = E().CreateObject("image")->AddComponent<engine::RawImage>();
  int calls = 0;
  int64_t id =
      ui_->CreateUIModelRT(1, "Hero", true, 100, {}, {}, nullptr, 300, 300, image, true, [&](GameObject*) { ++calls; });
  ASSERT_NE(ui_->Light(101), nullptr);
  EXPECT_EQ(ui_->Light(101)->m_Light->cullingMask, 1 << Layer("UIRT"));
  EXPECT_EQ(ui_->DollCount(), 0u);  // registered once loaded
  ui_->RemoveModelDoll(id);
  EXPECT_EQ(ui_->Light(101), nullptr);
  Arrive();
  Steps(2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(ui_->DollCount(), 0u);
  EXPECT_FALSE(image->GetGameObject().ActiveSelf());
  EXPECT_EQ(RTCameraCtrl::OffsetCount(), 0);

  // A loaded one on side 2 without a callback stays on "UIRT".
  int64_t other = ui_->CreateUIModelRT(2, "Hero", false, 100, {}, {}, nullptr, 300, 300, nullptr, true, nullptr);
  Arrive();
  ASSERT_NE(ui_->Doll(other), nullptr);
  EXPECT_EQ(ui_->Doll(other)->ModelObj()->Layer(), Layer("UIRT"));
}

// Guards the script form of a render-texture doll: a script's nil is no callback, so a doll of side 2 made
// without one stays on "UIRT"; with a function given it moves to "UI2" after the function ran.
TEST_F(ShowUIModelTest, ScriptRenderTextureDollWithoutCallbackStaysOnUIRT) {
  engine::LuaState lua;
  lua.Start();
  engine::script::BindEngineClasses(lua.L());
  BindScene(lua.L());
  const struct {
    const char* callback;
    const char* layer;
  } cases[] = {{"nil", "UIRT"}, {"function(node) called = node.name end", "UI2"}};
  for (const auto& c : cases) {
    lua.DoString(fmt::format("called = nil; id = ShowUIModel.GetInst():CreateUIModelRT(2, 'Hero', false, 100, {{}}, "
                             "{{}}, nil, 300, 300, nil, true, {})",
                             c.callback),
                 "test");
    Arrive();
    lua_getglobal(lua.L(), "id");
    const int64_t id = lua_tointeger(lua.L(), -1);
    lua_getglobal(lua.L(), "called");
    const bool called = lua_isstring(lua.L(), -1);
    lua_pop(lua.L(), 2);
    ASSERT_NE(ui_->Doll(id), nullptr) << c.callback;
    EXPECT_EQ(ui_->Doll(id)->ModelObj()->Layer(), Layer(c.layer)) << c.callback;
    EXPECT_EQ(called, std::string_view(c.callback) != "nil") << c.callback;
  }
}

// The clip length is -1 for an id that is not registered.
TEST_F(ShowUIModelTest, AnimationLengthOfAnUnknownDoll) {
  ui_->CreateUIModel(1, "Hero", 100, 0, 0, nullptr);
  Arrive();
  EXPECT_EQ(ui_->GetModelAnimationLength(12345, AnimType::WIN1), -1.f);
}

// The panel layer is the nearest plain canvas's; none is logged.
TEST_F(ShowUIModelTest, PanelLayer) {
  GameObject* panel = E().CreateObject("Panel");
  auto* canvas = panel->AddComponent<engine::Canvas>();
  canvas->sortingLayerName = "Default";
  canvas->sortingOrder = 7;
  GameObject* leaf = E().CreateObject("Leaf", E().CreateObject("Mid", panel));
  auto layer = ui_->GetPanelLayer(leaf);
  ASSERT_TRUE(layer);
  EXPECT_EQ(layer->layerOrder, 7);
  EXPECT_FALSE(ui_->GetPanelLayer(E().CreateObject("Loose")));
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "Loose:父节点未获取到Canvas组件！！！"), 1);
}

}  // namespace
