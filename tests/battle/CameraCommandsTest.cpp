#include "battle/BattleCamera.h"
#include "battle/OrvoBattleFormation.h"
#include "battle/commands/OrvoCmtCameraAnim.h"
#include "engine/anim/Animation.h"
#include "engine/storage/Files.h"
#include "scene/CameraModule.h"
#include "scene/SceneComponentTypes.h"
#include "tests/battle/TimelineFixture.h"

#include <gtest/gtest.h>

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
  OrvoBattleEngine::Pause(true);
  EXPECT_TRUE(Follow().Enabled());
  OrvoBattleEngine::Pause(false);
  EXPECT_FALSE(Follow().Enabled());
  Passes(20);
  EXPECT_TRUE(Follow().Enabled());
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

}  // namespace
