#include "engine/core/SceneFile.h"
#include "engine/storage/Files.h"
#include "engine/world/Physics.h"
#include "engine/world/WorldComponentTypes.h"
#include "scene/BezierCurve.h"
#include "scene/HeadLookCamera.h"
#include "scene/HeadLookCameraConfigObj.h"
#include "scene/LerpMoveCamera.h"
#include "scene/SceneComponentTypes.h"
#include "tests/scene/MapCameraFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector3;

class SampleMapSceneTest : public testing_support::MapCameraFixture {
 protected:
  void SetUp() override {
    MapCameraFixture::SetUp();
    engine::RegisterWorldComponentTypes();
    RegisterSceneComponentTypes();
    camera_->GetGameObject().SetTag("Untagged");  // the scene brings its own main camera
    auto bytes = engine::Files::ReadBytes("content/bundles/sample_map/Sample_Map.scene");
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(engine::SceneFile::Build(E(), nlohmann::json::parse(bytes->begin(), bytes->end())));
  }
};

// Guards the sample map scene against content drift: its follow camera rides the player path of its own
// holder, and from the harbour lookout the wall tagged "Block_01" takes the camera.
TEST_F(SampleMapSceneTest, FollowCameraRidesThePathAndStopsAtTheWall) {
  engine::GameObject* control = E().Find("MapSceneCtrl");
  ASSERT_NE(control, nullptr);
  auto* follow = control->GetComponent<HeadLookCamera>();
  ASSERT_NE(follow, nullptr);
  ASSERT_NE(control->GetComponent<LerpMoveCamera>(), nullptr);
  engine::GameObject* player = E().Find("MapRoot/Player");
  follow->SetTarget(player, nullptr, false);
  ASSERT_NE(follow->PlayerHolder()->Curve(), nullptr);
  EXPECT_EQ(follow->PlayerHolder()->Curve()->pointCount(), 3);
  follow->SetChangeCameraImmediately(true);
  Step();
  EXPECT_GT(glm::distance(module_->GetPos(), Vector3(0.f)), 5.f);

  auto* lookout = E().Find("MapRoot/HarbourLookout")->GetComponent<HeadLookCameraConfigObj>();
  follow->SetTarget(player, lookout->m_Config, false);
  follow->SetTempCameraChangeSpeed(60);
  Steps(120);
  EXPECT_TRUE(follow->IsBlockCamera());
  EXPECT_NEAR(module_->GetPos().x, 5.5f, 0.05f);
}

}  // namespace
