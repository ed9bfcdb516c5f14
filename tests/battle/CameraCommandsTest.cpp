#include "battle/BattleCamera.h"
#include "battle/OrvoBattleFormation.h"
#include "battle/commands/OrvoCmtCameraAnim.h"
#include "engine/anim/Animation.h"
#include "engine/storage/Files.h"
#include "scene/CameraModule.h"
#include "scene/RootType.h"
#include "scene/SceneComponentTypes.h"
#include "tests/battle/TimelineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using testing_support::TimelineFixture;

constexpr const char* kAnim =
    R"({"type": "OrvoCmtCameraAnim", "StartPos": 0, "Start": 0, "End": 0.5,
        "m_kAnimClip": {"name": "Cam_Skill", "length": 0.5}})";

// The sample rig in the scene, the follow camera on preset 2, owner and target of the two forces.
class CameraCommandsTest : public TimelineFixture {
 protected:
  CameraCommandsTest() {
    RegisterSceneComponentTypes();
    auto text = engine::Files::ReadText("content/bundles/battlecamera/BattleCamera.prefab");
    engine::SceneFile::BuildObject(E(), nlohmann::json::parse(*text), nullptr);
    OrvoBattleEngine::GetBattleCameraRoot();
    OrvoBattleEngine::CameraLookAtPos(2, true);
    Step();
    owner_ = MakeActor("Mossling", {0, 0, 0}, 1, 1);
    target_ = MakeActor("Brambler", {0, 0, 10}, 2, 1);
    OrvoBattleEngine::PlayerForce = 1;
    OrvoBattleFormation::DefaultDis = 2;
  }
  ~CameraCommandsTest() override { OrvoBattleFormation::DefaultDis = 0; }

  CameraModule& Module() { return *gm_->FindGameModule<CameraModule>(ModuleName::Camera); }
  BattleCamera& Follow() { return *OrvoBattleEngine::m_kBattleCamera.Get(); }
  float ParentYaw() { return engine::math::EulerAngles(Module().GetParentRot()).y; }
  // A battle pause hands the camera to the follow camera until the resume; the stop gives it back.
  void PauseHandsOverThenStop() {
    OrvoBattleEngine::Pause(true);
    EXPECT_TRUE(Follow().Enabled());
    OrvoBattleEngine::Pause(false);
    EXPECT_FALSE(Follow().Enabled());
    Passes(20);
    EXPECT_TRUE(Follow().Enabled());
  }
};

// Guards the camera animation's policy: a skipped play leaves the camera alone; an owner of the other force
// in DEFAULT_MODE mirrors the rig (x scale -1, yaw +90), DUNGEON_MODE never does; the stop gives the poses
// and the camera back.
TEST_F(CameraCommandsTest, CameraAnimSkipsAndMirrors) {
  AddTimeline("Skill_Cam", R"("Length": 30)", kAnim);
  const engine::Vector3 rig = Module().GetParentPos();
  OrvoCmtTimeLineCtrl* skipped = Play("Skill_Cam", PlayTimeLineMode::DEFAULT_MODE, false, CameraAnimMode::SKIP);
  EXPECT_TRUE(Module().Enable);
  EXPECT_EQ(Module().GetParentPos(), rig);
  EXPECT_FALSE(skipped->GetGameObject().GetComponent<OrvoCmtCameraAnim>()->IsPlaying());
  skipped->Stop();

  owner_->ForceID = 2;
  OrvoCmtTimeLineCtrl* mirrored = Play("Skill_Cam");
  EXPECT_FALSE(Module().Enable);
  EXPECT_FALSE(Follow().Enabled());
  EXPECT_EQ(Module().GetParentScale().x, -1.f);
  EXPECT_NEAR(ParentYaw(), 90, 0.01f);
  mirrored->Stop();
  EXPECT_TRUE(Module().Enable);
  EXPECT_TRUE(Follow().Enabled());
  EXPECT_EQ(Module().GetParentScale(), engine::Vector3(1.f));
  EXPECT_NEAR(glm::distance(Module().GetParentPos(), rig), 0, 1e-4f);

  OrvoCmtTimeLineCtrl* dungeon = Play("Skill_Cam", PlayTimeLineMode::DUNGEON_MODE);
  Passes(1);
  EXPECT_EQ(Module().GetParentScale().x, 1.f);
  EXPECT_NEAR(ParentYaw(), 270, 0.01f);
  dungeon->Stop();
}

// Guards a battle pause after another camera animation has taken the camera and given it back: pause and resume
// leave the camera and the follow camera alone (the holder's pause only freezes its own clip), so the camera
// is not frozen when the resumed animation later ends. Before, the resume switched the camera module and the
// follow camera off, and nothing switched them on again.
TEST_F(CameraCommandsTest, APauseAfterAHandOverLeavesTheCameraFree) {
  AddTimeline("Skill_Long", R"("Length": 60)",
              R"({"type": "OrvoCmtCameraAnim", "StartPos": 0, "Start": 0, "End": 1.5,
                  "m_kAnimClip": {"name": "Cam_Long", "length": 1.5}})");
  AddTimeline("Skill_Short", R"("Length": 30)",
              R"({"type": "OrvoCmtCameraAnim", "StartPos": 0, "Start": 0, "End": 0.3,
                  "m_kAnimClip": {"name": "Cam_Short", "length": 0.3}})");
  OrvoCmtTimeLineCtrl* held = Play("Skill_Long");
  engine::Animation* camera = Module().GetCamera()->GetGameObject().GetComponent<engine::Animation>();
  ASSERT_NE(camera, nullptr);
  OrvoBattleEngine::Pause(true);  // the holder freezes its clip and keeps the camera
  EXPECT_EQ(camera->GetState("CameraAnim")->speed, 0.f);
  EXPECT_FALSE(Module().Enable);
  OrvoBattleEngine::Pause(false);
  EXPECT_EQ(camera->GetState("CameraAnim")->speed, 1.f);

  Passes(5);
  Play("Skill_Short");
  Passes(15);  // the short one has ended: the camera is given back
  ASSERT_TRUE(held->IsPlaying());
  ASSERT_TRUE(Module().Enable);
  struct Row {
    bool pause;
  };
  for (Row row : {Row{true}, Row{false}}) {
    SCOPED_TRACE(row.pause);
    OrvoBattleEngine::Pause(row.pause);
    EXPECT_TRUE(Module().Enable);
    EXPECT_TRUE(Follow().Enabled());
  }
  Passes(40);
  EXPECT_FALSE(held->IsPlaying());
  EXPECT_TRUE(Module().Enable);
  EXPECT_TRUE(Follow().Enabled());
}

// Guards the rig placement: a hidden owner puts the rig at its visible height; the rig approaches the
// target to DefaultDis short of it, and stays at the owner when they stand closer.
TEST_F(CameraCommandsTest, CameraAnimApproachesTheTarget) {
  AddTimeline("Skill_Cam", R"("Length": 30)", kAnim);
  owner_->Show(false);
  OrvoCmtTimeLineCtrl* ctrl = Play("Skill_Cam");
  auto* anim = ctrl->GetGameObject().GetComponent<OrvoCmtCameraAnim>();
  EXPECT_NEAR(Module().GetParentPos().y, 0, 1e-4f);
  ctrl->Stop();
  owner_->Show(true);
  ctrl = Play("Skill_Cam");
  EXPECT_NEAR(glm::distance(anim->m_kParentEndPos, anim->m_kParentStartPos + engine::Vector3(0, 0, 8)), 0, 1e-4f);
  ctrl->Stop();
  owner_->Show(true);
  target_->GetTransform().SetPosition({0, 0, 1});
  ctrl = Play("Skill_Cam");
  EXPECT_EQ(anim->m_kParentEndPos, anim->m_kParentStartPos);
  ctrl->Stop();
}

// Guards the focus: FirstTime 0 writes nothing in the first frame and holds the goal from the next; a
// battle pause hands the camera to the follow camera until the resume; the stop puts the rig back.
TEST_F(CameraCommandsTest, FocusHoldsAndPausesToTheFollowCamera) {
  AddTimeline("Skill_Focus", R"("Length": 30)",
              R"({"type": "OrvoCmtCameraFocus", "TargetPos": 1, "FirstTime": 0, "ThirdTime": 0, "Start": 0,
                  "End": 0.5})");
  const engine::Vector3 rig = Module().GetParentPos();
  Play("Skill_Focus");
  EXPECT_FALSE(Follow().Enabled());
  Step();
  EXPECT_EQ(Module().GetParentPos(), rig);
  Step();
  EXPECT_NEAR(glm::distance(Module().GetParentPos(), target_->GetTransform().Position()), 0, 1e-4f);
  PauseHandsOverThenStop();
  EXPECT_NEAR(glm::distance(Module().GetParentPos(), rig), 0, 1e-4f);
}

// Guards the zoom with both durations 0 over one second: the field of view moves toward Fov over the
// first half and is back at its value from before the zoom at the half.
TEST_F(CameraCommandsTest, ScaleZoomsOverTheFirstHalf) {
  AddTimeline("Skill_Zoom", R"("Length": 45)", R"({"type": "OrvoCmtCameraScale", "Fov": 20, "Start": 0, "End": 1})");
  const float before = Module().Fov;
  Play("Skill_Zoom");
  Steps(15);
  EXPECT_LT(Module().Fov, before);
  EXPECT_GT(Module().Fov, 20.f);
  Steps(17);
  EXPECT_FLOAT_EQ(Module().Fov, before);
}

// Guards the dolly: the camera goes to its pose plus its rotation applied to (fighters' mid x in camera
// space, OffsetY, Distance), a battle pause hands the camera to the follow camera until resume, and the stop
// puts the camera back at its origin.
TEST_F(CameraCommandsTest, NearFarDolliesTowardTheFightersAndBack) {
  AddTimeline("Skill_Dolly", R"("Length": 30)",
              R"({"type": "OrvoCmtCameraNearFar", "OffsetY": 1, "Distance": 3, "FirstTime": 0, "ThirdTime": 0,
                  "Start": 0, "End": 0.5})");
  owner_->GetTransform().SetPosition({-2, 0, 0});
  target_->GetTransform().SetPosition({4, 0, 10});
  Step();
  const engine::Vector3 origin = Module().GetPos();
  const engine::Quaternion rot = Module().GetRot();
  const engine::Transform& view = Module().GetCamera()->GetTransform();
  const float midX = (view.InverseTransformPoint(owner_->GetTransform().Position()).x +
                      view.InverseTransformPoint(target_->GetTransform().Position()).x) *
                     0.5f;
  const engine::Vector3 goal = origin + rot * engine::Vector3(midX, 1, 3);
  Play("Skill_Dolly");
  EXPECT_FALSE(Follow().Enabled());
  Steps(2);
  EXPECT_NEAR(glm::distance(Module().GetPos(), goal), 0, 1e-3f);
  EXPECT_NEAR(glm::length(goal - origin), std::sqrt(midX * midX + 1 + 9), 1e-3f);
  PauseHandsOverThenStop();
  EXPECT_NEAR(glm::distance(Module().GetPos(), origin), 0, 1e-4f);
}

// Guards the rotation: about the camera's own axis the goal rotation is set and the position kept; an
// orbit about the owner keeps the camera's distance to the pivot and looks at it; the stop puts position
// and rotation back.
TEST_F(CameraCommandsTest, RotateTurnsOrOrbitsAndRestores) {
  AddTimeline("Skill_Turn", R"("Length": 30)",
              R"({"type": "OrvoCmtCameraRotate", "RotateType": 0, "Rotate": [0, 90, 0], "RotationAxis": 0,
                  "FirstTime": 0, "ThirdTime": 0, "Start": 0, "End": 0.5})");
  AddTimeline("Skill_Orbit", R"("Length": 30)",
              R"({"type": "OrvoCmtCameraRotate", "RotateType": 1, "Rotate": [0, 60, 0], "RotationAxis": 1,
                  "EffectNode": 1, "FirstTime": 0, "ThirdTime": 0, "Start": 0, "End": 0.5})");
  Step();
  const engine::Vector3 pos = Module().GetPos();
  const engine::Quaternion rot = Module().GetRot();
  auto same = [](const engine::Quaternion& a, const engine::Quaternion& b) { return std::fabs(glm::dot(a, b)); };

  Play("Skill_Turn");
  Steps(2);
  EXPECT_NEAR(same(Module().GetRot(), engine::math::Euler({0, 90, 0})), 1, 1e-4f);
  EXPECT_NEAR(glm::distance(Module().GetPos(), pos), 0, 1e-4f);
  Passes(20);
  EXPECT_NEAR(same(Module().GetRot(), rot), 1, 1e-4f);
  EXPECT_TRUE(Follow().Enabled());

  const engine::Vector3 pivot = owner_->GetRoot(RootType::BODY)->GetTransform().Position();
  const float distance = glm::distance(pos, pivot);
  Play("Skill_Orbit");
  Steps(2);
  const engine::Vector3 at = Module().GetPos();
  EXPECT_NEAR(glm::distance(at, pivot), distance, 1e-3f);
  EXPECT_GT(glm::distance(at, pos), 0.1f);
  const engine::Vector3 forward = Module().GetRot() * engine::Vector3(0, 0, 1);
  EXPECT_NEAR(glm::dot(forward, glm::normalize(pivot - at)), 1, 1e-4f);
  Passes(20);
  EXPECT_NEAR(glm::distance(Module().GetPos(), pos), 0, 1e-4f);
  EXPECT_NEAR(same(Module().GetRot(), rot), 1, 1e-4f);
}

// Guards the shake: up and down along the camera's up direction with the amplitude as its peak for the
// command's duration, then no offset.
TEST_F(CameraCommandsTest, ShakeMovesTheRigAlongTheCameraUpForItsDuration) {
  AddTimeline("Skill_Shake", R"("Length": 60)",
              R"({"type": "OrvoCmtCameraShake", "ShakeType": 1, "Amplitude": 0.5, "Frequency": 2, "Start": 0,
                  "End": 0.5})");
  Step();
  const engine::Vector3 up = Module().GetCamera()->GetTransform().Up();
  Play("Skill_Shake");
  float peak = 0;
  for (int i = 0; i < 30; ++i) {
    Step();
    const engine::Vector3 offset = Module().ParentPosOffset;
    EXPECT_NEAR(glm::length(glm::cross(offset, up)), 0, 1e-4f);
    peak = std::max(peak, std::fabs(glm::dot(offset, up)));
  }
  EXPECT_NEAR(peak, 0.5f, 0.02f);
  Steps(3);
  EXPECT_EQ(Module().ParentPosOffset, engine::Vector3(0.f));
}

// Guards the hand-over to the follow camera: it looks at the owner while the command runs and again on a
// resume, and at the self range-attack preset after the stop.
TEST_F(CameraCommandsTest, FollowLooksAtTheOwnerThenAtThePreset) {
  AddTimeline("Skill_Follow", R"("Length": 30)", R"({"type": "OrvoCmtCameraFollow", "Start": 0, "End": 0.5})");
  Play("Skill_Follow");
  EXPECT_EQ(Follow()._target.Get(), &owner_->GetGameObject());
  OrvoBattleEngine::Pause(true);
  OrvoBattleEngine::CameraLookAtPos(1, false);
  OrvoBattleEngine::Pause(false);
  EXPECT_EQ(Follow()._target.Get(), &owner_->GetGameObject());
  Passes(20);
  ASSERT_TRUE(Follow()._target.Get());
  EXPECT_EQ(Follow()._target->Name(), "Node3_SelfRangeAttack");
}

}  // namespace
