#include "battle/BattleCamera.h"
#include "battle/TouchCamera.h"
#include "engine/core/Layers.h"
#include "engine/input/Input.h"
#include "engine/math/Rotations.h"
#include "engine/storage/Files.h"
#include "engine/world/Physics.h"
#include "scene/CameraModule.h"
#include "scene/SceneComponentTypes.h"
#include "tests/battle/TimelineFixture.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TimelineFixture;

// The sample battle rig in the scene, its cameras found.
class BattleCameraTest : public TimelineFixture {
 protected:
  BattleCameraTest() {
    RegisterSceneComponentTypes();
    input_ = std::make_unique<engine::Input>(E());
  }

  void BuildRig() {
    auto text = engine::Files::ReadText("content/bundles/battlecamera/BattleCamera.prefab");
    ASSERT_TRUE(text.has_value());
    ASSERT_NE(engine::SceneFile::BuildObject(E(), nlohmann::json::parse(*text), nullptr), nullptr);
    ASSERT_NE(OrvoBattleEngine::GetBattleCameraRoot(), nullptr);
    camera_ = OrvoBattleEngine::m_kBattleCamera.Get();
    touch_ = OrvoBattleEngine::m_kTouchCamera.Get();
    ASSERT_TRUE(camera_ && touch_);
    Step();
  }
  CameraModule& Module() { return *gm_->FindGameModule<CameraModule>(ModuleName::Camera); }
  engine::Vector3 Node(const char* path) { return E().Find(path)->GetTransform().Position(); }

  std::unique_ptr<engine::Input> input_;
  BattleCamera* camera_ = nullptr;
  TouchCamera* touch_ = nullptr;
};

// Guards the rig lookup: without the rig an error and null; a rig without its cameras names what it lacks.
TEST_F(BattleCameraTest, LookupNamesWhatIsMissing) {
  EXPECT_EQ(OrvoBattleEngine::GetBattleCameraRoot(), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[GetBattleCameraRoot]no BattleCamera node in this scene"), 1);
  E().CreateObject("Camera", E().CreateObject("CameraNode", E().CreateObject("BattleCamera")));
  EXPECT_NE(OrvoBattleEngine::GetBattleCameraRoot(), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[GetBattleCamera]no BattleCamera component on camera node"), 1);
  OrvoBattleEngine::CameraLookAtPos(2, true);  // no follow camera known: nothing
  EXPECT_EQ(log_.Count(engine::LogLevel::Error), 2);
}

// Guards the presets: ids outside 1..5 log the range error and leave the camera alone; an immediate look
// puts the camera at the preset's spot in the same frame with no velocity left; a preset with a CamCfg
// takes its view, and a rotation smoothing of 0 becomes 0.01.
TEST_F(BattleCameraTest, PresetsAndTheirRange) {
  BuildRig();
  const engine::Vector3 before = Module().GetPos();
  OrvoBattleEngine::CameraLookAtPos(0, true);
  OrvoBattleEngine::CameraLookAtPos(6, false);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[CameraLookAtPos]pos is out of range"), 2);
  EXPECT_EQ(Module().GetPos(), before);

  camera_->cameraVelocity = {1, 1, 1};
  OrvoBattleEngine::CameraLookAtPos(2, true);
  const engine::Vector3 look = Node("BattleCamera/Node2_Default") + engine::Vector3(0, 1, 0);
  const engine::Vector3 spot = look - engine::math::Euler({20, 0, 0}) * engine::Vector3(0, -3, 8);
  EXPECT_NEAR(glm::distance(Module().GetPos(), spot), 0, 1e-4f);
  EXPECT_NEAR(glm::dot(Module().GetRot() * engine::Vector3(0, 0, 1), glm::normalize(look - spot)), 1, 1e-5f);
  EXPECT_EQ(camera_->cameraVelocity, engine::Vector3(0.f));

  E().Find("BattleCamera/Node3_SelfRangeAttack")->GetComponent<CamCfg>()->rotationSmooth = 0;
  OrvoBattleEngine::CameraLookAtPos(3);
  EXPECT_EQ(camera_->camera_cfg, engine::Vector3(0, -2, 6));
  EXPECT_FLOAT_EQ(camera_->cameraRotationSmoothing, 0.01f);
  camera_->CameraLook(E().Find("BattleCamera/Node3_SelfRangeAttack"), true);
  EXPECT_EQ(camera_->camera_cfg, engine::Vector3(0, -1.2f, 4));  // the evolution view wins over the CamCfg
}

// Guards the follow camera switch: switched off, a look at an actor does nothing while a preset still
// retargets it and the camera stays put; switched on, it follows toward the target.
TEST_F(BattleCameraTest, DisabledFollowCameraKeepsItsPlace) {
  BuildRig();
  OrvoActorCtrl* actor = MakeActor("Mossling", {5, 0, 5}, 1, 1);
  OrvoBattleEngine::ActiveBattleCamera(false);
  OrvoBattleEngine::CameraLookAtActor(actor, false);
  EXPECT_NE(camera_->_target.Get(), &actor->GetGameObject());
  OrvoBattleEngine::CameraLookAtPos(2, false);
  EXPECT_EQ(camera_->_target.Get(), E().Find("BattleCamera/Node2_Default"));
  const engine::Vector3 still = Module().GetPos();
  Steps(10);
  EXPECT_EQ(Module().GetPos(), still);
  OrvoBattleEngine::ActiveBattleCamera(true);
  OrvoBattleEngine::CameraLookAtActor(actor, false);
  EXPECT_EQ(camera_->_target.Get(), &actor->GetGameObject());
  Steps(10);
  EXPECT_NE(Module().GetPos(), still);
}

// Guards the orbit camera: the radius and pitch taken at activation are clamped; a one-finger drag turns
// by 0.1 degree a pixel (the pitch stopping at its minimum); a pinch zooms by the change of finger
// distance, stopping at the smallest radius; lifting one of two fingers only re-anchors.
TEST_F(BattleCameraTest, OrbitCameraTurnsAndZooms) {
  BuildRig();
  OrvoBattleEngine::ActiveBattleCamera(false);
  const engine::Vector3 centre = Node(TouchCamera::CenterPath);
  const std::vector<std::tuple<float, float, float, float>> activations = {
      {25, 30, 20, 30}, {5, 30, 8, 30}, {12, 80, 12, 65}};
  for (auto [radius, pitch, distance, y] : activations) {
    Module().SetRot(engine::math::Euler({pitch, 0, 0}));
    Module().SetPos(centre + Module().GetRot() * engine::Vector3(0, 0, -radius));
    OrvoBattleEngine::ActiveTouchCamera(true);
    EXPECT_NEAR(touch_->distance, distance, 1e-3f) << radius;
    EXPECT_NEAR(touch_->y, y, 1e-3f) << pitch;
  }
  input_->TouchDown(0, {100, 100});
  Step();
  input_->TouchMove(0, {200, 100});
  Step();
  EXPECT_NEAR(touch_->x, 10, 1e-3f);
  input_->TouchMove(0, {200, 200});
  Step();
  EXPECT_NEAR(touch_->y, 55, 1e-3f);
  input_->TouchMove(0, {200, 800});
  Step();
  EXPECT_NEAR(touch_->y, 15, 1e-3f);
  const engine::Vector3 expected = centre + engine::math::Euler({15, 10, 0}) * engine::Vector3(0, 0, -12);
  EXPECT_NEAR(glm::distance(Module().GetPos(), expected), 0, 1e-3f);

  input_->TouchDown(1, {300, 800});
  Step();  // the pinch begins
  input_->TouchMove(1, {330, 800});
  Step();
  EXPECT_NEAR(touch_->distance, 8, 1e-3f);  // 12 - 30, stopped at the smallest radius
  input_->TouchUp(1);
  Step();  // the lifted finger is still seen, as ended
  Step();  // one finger again: only re-anchored
  const float yaw = touch_->x;
  input_->TouchMove(0, {250, 800});
  Step();
  EXPECT_NEAR(touch_->x, yaw + 5, 1e-3f);
  input_->TouchUp(0);
  Steps(2);
  EXPECT_FALSE(touch_->oldTouchPositions[0].has_value());
}

// Guards the mend of the orbit without its centre: an error at activation, and no gesture moves the camera.
TEST_F(BattleCameraTest, OrbitWithoutCentreDoesNothing) {
  BuildRig();
  E().DestroyImmediate(E().Find(TouchCamera::CenterPath));
  OrvoBattleEngine::ActiveBattleCamera(false);
  OrvoBattleEngine::ActiveTouchCamera(true);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[TouchCamera]no this node:BattleCamera\\Node5_BattleTactics"), 1);
  const engine::Vector3 before = Module().GetPos();
  input_->TouchDown(0, {100, 100});
  Step();
  input_->TouchMove(0, {300, 100});
  Step();
  EXPECT_EQ(Module().GetPos(), before);
}

// Guards the obstacle: a collider halfway between the centre and the camera puts the camera on the hit
// point, and the step after a zoom reads the radius again from where the camera stood (clamped).
TEST_F(BattleCameraTest, ObstaclePullsTheCameraIn) {
  BuildRig();
  const engine::Vector3 centre = Node(TouchCamera::CenterPath);
  touch_->Active(true);
  touch_->distance = 10;
  touch_->x = 0;
  touch_->y = 15;
  touch_->MoveCamera();
  const engine::Vector3 free = Module().GetPos();
  engine::GameObject* wall = E().CreateObject("Wall");
  wall->SetLayer(engine::Layers::NameToLayer("SceneObstacle"));
  wall->GetTransform().SetPosition(glm::mix(centre, free, 0.5f));
  wall->AddComponent<engine::BoxCollider>()->size = {4, 4, 0.2f};
  touch_->Zoom(-2);
  EXPECT_LT(glm::distance(Module().GetPos(), centre), 5.5f);
  EXPECT_NEAR(touch_->distance, 12, 1e-3f);
  touch_->Rotate(0, 0);  // the step after a zoom reads the radius from where the camera stood: the hit point
  EXPECT_NEAR(touch_->distance, 8, 1e-3f);
  EXPECT_FALSE(touch_->m_bIsZoom);
}

}  // namespace
