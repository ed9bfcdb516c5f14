#include "maps/GenericMapSceneCtrl.h"

#include "engine/core/SceneFile.h"
#include "engine/script/Bind.h"
#include "engine/script/EngineBindings.h"
#include "engine/script/LuaState.h"
#include "engine/world/Physics.h"
#include "frame/DelayLuaFun.h"
#include "engine/world/WorldComponentTypes.h"
#include "maps/MapsComponentTypes.h"
#include "maps/bind/MapsBind.h"
#include "scene/SceneComponentTypes.h"
#include "scene/bind/SceneBind.h"
#include "tests/maps/TouchSteps.h"
#include "tests/scene/MapCameraFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

class GenericMapSceneCtrlTest : public testing_support::GestureFixture<testing_support::MapCameraFixture> {
 protected:
  void SetUp() override {
    GestureFixture::SetUp();
    camera_->GetTransform().SetPosition({0, 0, -10});
    E().CreateObject("box")->AddComponent<engine::BoxCollider>();
  }
  // The control on an inactive node, set up by the test before the node becomes active.
  GenericMapSceneCtrl* MakeControl() {
    GameObject* node = E().CreateObject("GenericMap");
    node->SetActive(false);
    auto* ctrl = node->AddComponent<GenericMapSceneCtrl>();
    ctrl->CameraCtrl = std::make_shared<MapCameraCtrl>();
    ctrl->CameraCtrl->_headLookObj = holder_;
    ctrl->CameraCtrl->_camFollow = follow_;
    ctrl->CameraCtrl->EventLayer = 1 << 0;
    return ctrl;
  }
  GameObject* Corner(const char* name, Vector3 at) {
    GameObject* o = E().CreateObject(name);
    o->GetTransform().SetPosition(at);
    return o;
  }
};

// Guards the order of the bound array: left-bottom x and z, then right-top x and z, so the pannable area is
// the rectangle between the two corners (a swapped order would pair an x with a z).
TEST_F(GenericMapSceneCtrlTest, CornersBecomeTheCameraBounds) {
  GenericMapSceneCtrl* ctrl = MakeControl();
  ctrl->_PointLB = Corner("LB", {-10, 3, -4});
  ctrl->_PointRT = Corner("RT", {6, 1, 8});
  ctrl->GetGameObject().SetActive(true);
  Step();
  testing_support::ExpectNear(ctrl->CameraCtrl->MinCorner(), {-10, 0, -4}, "min");
  testing_support::ExpectNear(ctrl->CameraCtrl->MaxCorner(), {6, 0, 8}, "max");
}

// Guards the two edge cases of the scene's content: without corners the camera control keeps no bounds yet
// still reports taps, and actions set while the control is disabled work as soon as it is enabled; disabling
// ends the camera control (its taps stop, the shared zoom comes back).
TEST_F(GenericMapSceneCtrlTest, ActionsBeforeEnableAndNoCorners) {
  GenericMapSceneCtrl* ctrl = MakeControl();
  std::vector<GameObject*> taps;
  ctrl->SetRayActions([&](GameObject* o) { taps.push_back(o); }, nullptr);
  HeadLookCamera::SetPatch_DistancePect(40);
  ctrl->GetGameObject().SetActive(true);
  Step();
  EXPECT_EQ(HeadLookCamera::Patch_DistancePect(), 0.f);
  EXPECT_EQ(ctrl->CameraCtrl->MinCorner().x, -std::numeric_limits<float>::max());
  touch_.Tap(Centre());
  ASSERT_EQ(taps.size(), 1u);
  EXPECT_EQ(taps[0]->Name(), "box");
  ctrl->SetEnabled(false);
  EXPECT_EQ(HeadLookCamera::Patch_DistancePect(), 40.f);
  touch_.Tap(Centre());
  EXPECT_EQ(taps.size(), 1u);
}

// Guards the scene-file form: the control is enabled only once its described camera control and corners
// stand (so the control begins and takes its bounds), and a script's tap action gets the tapped object.
TEST_F(GenericMapSceneCtrlTest, DescribedControlAndScriptActions) {
  engine::RegisterWorldComponentTypes();
  RegisterSceneComponentTypes();
  RegisterMapsComponentTypes();
  HeadLookCamera::SetPatch_DistancePect(40);
  GameObject* root = engine::SceneFile::BuildObject(E(), nlohmann::json::parse(R"({"name": "Map", "components": [
      {"type": "GenericMapSceneCtrl", "cameraCtrl": {"eventLayer": ["Default"], "headLookObj": {"ref": "Look"},
       "camFollow": {"ref": "Look"}}, "modelRoot": {"ref": "Models"}, "pointLB": {"ref": "LB"},
       "pointRT": {"ref": "RT"}}],
    "children": [{"name": "LB", "position": [-5, 0, -2]}, {"name": "RT", "position": [5, 0, 2]}, {"name": "Models"},
                 {"name": "Look", "components": [{"type": "HeadLookCameraConfigObj"}, {"type": "HeadLookCamera"}]}]})"),
                                                    nullptr);
  ASSERT_NE(root, nullptr);
  auto* ctrl = root->GetComponent<GenericMapSceneCtrl>();
  ASSERT_NE(ctrl->CameraCtrl, nullptr);
  EXPECT_EQ(ctrl->ModelRoot->Name(), "Models");
  EXPECT_EQ(HeadLookCamera::Patch_DistancePect(), 0.f);
  Step();
  testing_support::ExpectNear(ctrl->CameraCtrl->MinCorner(), {-5, 0, -2}, "min");
  testing_support::ExpectNear(ctrl->CameraCtrl->MaxCorner(), {5, 0, 2}, "max");

  engine::LuaState lua;
  lua.Start();
  engine::script::BindEngineClasses(lua.L());
  BindScene(lua.L());
  BindMaps(lua.L());
  engine::script::Push(lua.L(), ctrl);
  lua_setglobal(lua.L(), "map");
  lua.DoString("map:SetRayActions(function(o) tapped = o.name end, nil)");
  touch_.Tap(Centre());
  lua_getglobal(lua.L(), "tapped");
  EXPECT_STREQ(lua_tostring(lua.L(), -1), "box");
  lua_pop(lua.L(), 1);
  ctrl->SetRayActions(nullptr, nullptr);
}

}  // namespace
