#include "scene/CameraModule.h"

#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

class CameraModuleTest : public testing_support::EngineFixture {
 protected:
  engine::Camera* MakeMainCamera(const engine::Vector3& rigAt, float fov) {
    engine::GameObject* rig = E().CreateObject("rig");
    rig->GetTransform().SetPosition(rigAt);
    engine::GameObject* object = E().CreateObject("Main Camera", rig);
    object->SetTag("MainCamera");
    auto* camera = object->AddComponent<engine::Camera>();
    camera->fieldOfView = fov;
    return camera;
  }
};

// Guards what the effect timers rely on: the base field of view plus its offset and the saved rig position
// plus its offset put on the main camera every frame; a new main camera taken over before it is driven.
TEST_F(CameraModuleTest, AppliesOffsetsToTheMainCamera) {
  engine::Camera* camera = MakeMainCamera(engine::Vector3(0, 5, 0), 50);
  CameraModule module;
  module.OnStart();
  EXPECT_EQ(module.Fov, 50);
  module.SaveFov();
  module.Fov = 30;
  module.FovOffset = 5;
  module.ParentPosOffset = engine::Vector3(1, 0, 0);
  module.OnLateUpdate();
  EXPECT_EQ(camera->fieldOfView, 35);
  EXPECT_EQ(camera->GetGameObject().GetTransform().Parent()->Position(), engine::Vector3(1, 5, 0));
  module.ParentPosOffset = engine::Vector3(0.f);
  module.OnLateUpdate();
  EXPECT_EQ(camera->GetGameObject().GetTransform().Parent()->Position(), engine::Vector3(0, 5, 0));
  EXPECT_EQ(module.LoadFov(), 50);

  camera->GetGameObject().SetTag("Untagged");
  engine::Camera* next = MakeMainCamera(engine::Vector3(7, 0, 0), 70);
  module.OnLateUpdate();
  EXPECT_EQ(next->fieldOfView, 70);
  EXPECT_EQ(module.Fov, 70);
  module.OnLateUpdate();
  EXPECT_EQ(next->fieldOfView, 75);
}

}  // namespace
