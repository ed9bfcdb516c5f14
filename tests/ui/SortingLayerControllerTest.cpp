#include "ui/SortingLayerController.h"

#include "engine/script/Bind.h"
#include "engine/script/LuaState.h"
#include "ui/bind/UIBind.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/world/Renderer.h"
#include "engine/core/SceneFile.h"
#include "services/ConfigSource.h"
#include "ui/UIComponentTypes.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

class SortingLayerControllerTest : public testing_support::EngineFixture {
 protected:
  SortingLayerControllerTest() {
    SortingLayerController::ResetTable();
    ConfigSource::SetLoaders(
        ConfigSource::FromMemory(
            {{"ui/UIPanelConfig", R"({"id":[5,6],"layer_name":["T","U"],"layer_order":[100,null]})"}}),
        nullptr);
    auto* root = E().CreateObject("UICanvas");
    root->AddComponent<Canvas>();
    root->AddComponent<CanvasScaler>();
    panel_ = E().CreateObject("panel", root);
    auto* c = panel_->AddComponent<Canvas>();
    c->overrideSorting = true;
    c->sortingLayerName = "L";
    c->sortingOrder = 10;
  }
  ~SortingLayerControllerTest() override { ConfigSource::SetLoaders(nullptr, nullptr); }
  GameObject* panel_;
};

// Guards the Normal kind: own canvas in the panel's layer at order + offset, sorting override and raycaster;
// a canvas on the controller's own object is skipped as a source.
TEST_F(SortingLayerControllerTest, NormalTakesPanelCanvas) {
  auto* part = E().CreateObject("part", panel_);
  part->AddComponent<Canvas>()->sortingOrder = 99;
  auto* ctrl = part->AddComponent<SortingLayerController>();
  ctrl->orderOpValue = 1;
  Step();
  auto* own = part->GetComponent<Canvas>();
  EXPECT_TRUE(own->overrideSorting);
  EXPECT_EQ(own->sortingLayerName, "L");
  EXPECT_EQ(own->sortingOrder, 11);
  EXPECT_TRUE(part->GetComponent<GraphicRaycaster>());
}

// Guards the Effect kind from a table row, and the script's SetLayerSelf picking up effects spawned later.
TEST_F(SortingLayerControllerTest, EffectFromTableAndSetLayerSelf) {
  auto* fx = E().CreateObject("fx", panel_);
  auto* ctrl = fx->AddComponent<SortingLayerController>();
  ctrl->layerSettingType = LayerSettingType::Effect;
  ctrl->fixedPanelId = 5;
  ctrl->orderOpValue = 2;
  auto* p1 = E().CreateObject("p1", fx)->AddComponent<ParticleSystem>();
  auto* trailObj = E().CreateObject("trail", fx);
  trailObj->SetActive(false);
  auto* trail = trailObj->AddComponent<TrailRenderer>();
  Step();
  EXPECT_EQ(p1->renderer()->sortingLayerName, "T");
  EXPECT_EQ(p1->renderer()->sortingOrder, 102);
  EXPECT_EQ(trail->sortingOrder, 102);
  auto* p2 = E().CreateObject("p2", fx)->AddComponent<ParticleSystem>();
  // Scripts re-apply the layer after spawning an effect.
  LuaState lua;
  lua.Start();
  BindUI(lua.L());
  script::Push(lua.L(), ctrl);
  lua_setglobal(lua.L(), "ctrl");
  lua.DoString("ctrl:SetLayerSelf()", "test");
  EXPECT_EQ(p2->renderer()->sortingLayerName, "T");
  EXPECT_FALSE(fx->GetComponent<Canvas>());
  // A row without an order reads 0.
  EXPECT_EQ(SortingLayerController::GetPanelLayerFromConfig(6)->layerOrder, 0);
}

// Guards the failures: a missing row names the id; no parent canvas names the object; nothing changes.
TEST_F(SortingLayerControllerTest, MissingRowAndMissingCanvas) {
  auto* a = E().CreateObject("a", panel_);
  auto* ctrl = a->AddComponent<SortingLayerController>();
  ctrl->fixedPanelId = 99;
  auto* lone = E().CreateObject("lone")->AddComponent<SortingLayerController>();
  lone->layerSettingType = LayerSettingType::InheritEffect;
  Step();
  EXPECT_EQ(log_.Count(LogLevel::Error, "99节点未找到！！！"), 1);
  EXPECT_EQ(log_.Count(LogLevel::Error, "lone父节点未获取到Canvas组件！！！"), 1);
  EXPECT_FALSE(a->GetComponent<Canvas>());
}

// Guards the Inherit kind: the nearest parent canvas of any kind, even the root canvas.
TEST_F(SortingLayerControllerTest, InheritTakesAnyParentCanvas) {
  auto* root = E().Find("UICanvas");
  root->GetComponent<Canvas>()->sortingOrder = 3;
  auto* x = E().CreateObject("x", root);
  x->AddComponent<SortingLayerController>()->layerSettingType = LayerSettingType::InheritNormal;
  Step();
  EXPECT_EQ(x->GetComponent<Canvas>()->sortingOrder, 3);
}

// Guards placing the controller in content: its fields come from the object description, so a table row
// applies to a part built from a template; an unknown setting type is refused and the default kept.
TEST_F(SortingLayerControllerTest, PlacedInContent) {
  RegisterUIComponentTypes();
  auto part = [&](const char* fields) {
    return SceneFile::BuildObject(
        E(),
        nlohmann::json::parse(std::string(R"({"name": "part", "components": [{"type": "SortingLayerController", )") +
                              fields + "}]}"),
        panel_);
  };
  GameObject* fixed = part(R"("layerSettingType": 0, "fixedPanelId": 5, "orderOpValue": 3)");
  GameObject* odd = part(R"("layerSettingType": 7, "orderOpValue": 1)");
  Step();
  ASSERT_TRUE(fixed->GetComponent<Canvas>());
  EXPECT_EQ(fixed->GetComponent<Canvas>()->sortingLayerName, "T");
  EXPECT_EQ(fixed->GetComponent<Canvas>()->sortingOrder, 103);
  EXPECT_EQ(log_.Count(LogLevel::Error, "unknown layerSettingType 7"), 1);
  EXPECT_EQ(odd->GetComponent<SortingLayerController>()->layerSettingType, LayerSettingType::Normal);
  EXPECT_EQ(odd->GetComponent<Canvas>()->sortingOrder, 11);
}

}  // namespace
