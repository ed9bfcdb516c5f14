#include "scene/HeadLookCamera.h"

#include "engine/core/Log.h"
#include "engine/world/Physics.h"
#include "scene/BezierCurve.h"
#include "scene/BezierPoint.h"
#include "scene/HeadLookCameraConfigObj.h"
#include "tests/scene/MapCameraFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Quaternion;
using engine::Vector3;
using testing_support::ExpectNear;
namespace math = engine::math;

constexpr float kDt = 1.f / 60;

class HeadLookCameraTest : public testing_support::MapCameraFixture {
 protected:
  std::shared_ptr<HeadLookCameraConfig> PointSetting(float distance, float yaw, float pitch) {
    auto point = std::make_shared<HeadLookCameraConfig>();
    point->m_HeadLookCameraType = HeadLookCameraType::Point;
    point->m_Distance = distance;
    point->m_YawAngle = yaw;
    point->m_PitchAngle = pitch;
    point->m_CameraFOV = 70;
    point->m_CameraSpeed = 3;
    point->m_ChangeSpeed = 2;
    return point;
  }
  // The path point the player logic aims at for the current shared percent.
  Vector3 PathPoint() {
    Vector3 dir;
    return holder_->Curve()->GetPointAt(HeadLookCamera::Patch_DistancePect() / 100.f, dir);
  }
};

// Guards the shared zoom: it starts at 50 for the first follow camera, grows and shrinks by 0.02 per unit
// of input, and stops at 100 and at the setting's minimum (20 by default).
TEST_F(HeadLookCameraTest, ZoomStopsAtItsLimits) {
  EXPECT_EQ(HeadLookCamera::Patch_DistancePect(), 50.f);
  follow_->SetTarget(player_, nullptr, false);
  follow_->ChangeCameraDistanceByOffset(500);
  EXPECT_FLOAT_EQ(HeadLookCamera::Patch_DistancePect(), 60.f);
  follow_->ChangeCameraDistanceByOffset(1e5f);
  EXPECT_EQ(HeadLookCamera::Patch_DistancePect(), 100.f);
  follow_->ChangeCameraDistanceByOffset(-1e5f);
  EXPECT_EQ(HeadLookCamera::Patch_DistancePect(), 20.f);
  // Another scene's camera keeps the shared value.
  E().CreateObject("other")->AddComponent<HeadLookCamera>();
  EXPECT_EQ(HeadLookCamera::Patch_DistancePect(), 20.f);
}

// Guards the default path the player holder builds, its removal, and the path edits' checks and error.
TEST_F(HeadLookCameraTest, HolderBuildsTheDefaultPathAndChecksEdits) {
  Step();  // the follow camera takes the holder on its node and gives it the default path
  PlayerSetting().m_PitchAngle = 30;
  BezierCurve* path = holder_->Curve();
  ASSERT_NE(path, nullptr);
  ASSERT_EQ(path->pointCount(), 3);
  const Vector3 at[3] = {{0, 0, 0}, {0, -3, -18}, {0, 0, -30}};
  const Vector3 handle[3] = {{0, 3, 4}, {0, 0, 2}, {0, -2, 0}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ((*path)[i]->localPosition(), at[i]);
    EXPECT_EQ((*path)[i]->handle1(), handle[i]);
    EXPECT_EQ((*path)[i]->handle2(), -handle[i]);
  }
  EXPECT_EQ(control_->GetChild(0), holder_->CurveRootObj());
  EXPECT_EQ(holder_->CurveRootObj()->Name(), "CurveRoot");
  EXPECT_EQ(path->drawColor, (engine::Color{1, 0, 0, 1}));

  std::vector<Vector3> moved = {{0, 0, 0}, {0, 3, 4}, {0, 0, -10}, {0, 0, 2}, {0, 0, -20}, {0, -2, 0}};
  holder_->LerpToNewCurve(moved, 0.5f);
  EXPECT_EQ((*path)[1]->localPosition(), Vector3(0, -1.5f, -14));
  holder_->LerpToNewCurve({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, 1.f);  // odd: nothing
  EXPECT_EQ((*path)[1]->localPosition(), Vector3(0, -1.5f, -14));
  holder_->LoadToCurve({{0, 0, 0}, {0, 0, 0}, {0, 0, -8}, {0, 0, 0}});
  EXPECT_EQ(path->pointCount(), 2);

  holder_->SetHasCurve(false);
  EXPECT_EQ(holder_->Curve(), nullptr);
  EXPECT_EQ(control_->FindChild("CurveRoot"), nullptr);
  holder_->LerpToNewCurve(moved, 1.f);
  holder_->LoadToCurve(moved);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "m_HasCurve[False],m_Curve == null"), 2);
}

// Guards ChangeCameraImmediately: the next step puts the camera exactly on the path point of the shared
// percent, looking at the look point, with no blending.
TEST_F(HeadLookCameraTest, ImmediateChangePutsTheCameraOnThePath) {
  player_->GetTransform().SetPosition({5, 0, 5});
  PlayerSetting().m_CameraLookOffset = Vector3(0, 1, 0);
  follow_->SetTarget(player_, nullptr, false);
  follow_->SetChangeCameraImmediately(true);
  follow_->FollowTarget(kDt, false);
  EXPECT_FALSE(follow_->ChangeCameraImmediately());
  Vector3 onPath = PathPoint();
  ExpectNear(module_->GetPos(), onPath, "on the path");
  Quaternion look = math::LookRotation(Vector3(5, 1, 5) - onPath);
  EXPECT_NEAR(std::fabs(glm::dot(module_->GetRot(), look)), 1.f, 1e-5f);
}

// Guards the height floors: a path point below the look point is raised to it, and a point setting below
// the target keeps the camera at the target's height.
TEST_F(HeadLookCameraTest, NeverBelowTheTarget) {
  player_->GetTransform().SetPosition({0, 2, 0});
  PlayerSetting().m_PitchAngle = -70;  // swings the path under the look point
  follow_->SetTarget(player_, nullptr, false);
  follow_->SetChangeCameraImmediately(true);
  follow_->FollowTarget(kDt, false);
  EXPECT_NEAR(module_->GetPos().y, 2.f, 1e-4f);

  auto low = PointSetting(10, 0, -45);
  low->m_ChangeSpeed = 60;  // blends in one step
  follow_->SetTarget(player_, low, false);
  follow_->SetTempCameraChangeSpeed(60);
  for (int i = 0; i < 5; ++i) follow_->FollowTarget(kDt, false);
  EXPECT_NEAR(module_->GetPos().y, 2.f, 1e-4f);
}

// Guards the switch back from a point setting: FOV, distance, yaw, pitch and speeds snap to the player
// setting in one step, while the position still blends through the switch offset.
TEST_F(HeadLookCameraTest, PointToPlayerSnapsValuesButBlendsPosition) {
  PlayerSetting().m_CameraFOV = 40;
  PlayerSetting().m_CameraSpeed = 8;
  PlayerSetting().m_ChangeSpeed = 1.5f;
  follow_->SetTarget(player_, nullptr, false);
  follow_->SetTempCameraChangeSpeed(60);
  follow_->FollowTarget(kDt, false);
  follow_->SetTarget(player_, PointSetting(10, 0, 0), false);
  for (int i = 0; i < 30; ++i) follow_->FollowTarget(kDt, false);
  EXPECT_GT(follow_->NowConfig()->m_CameraFOV, 41.f);

  follow_->SetTarget(player_, nullptr, false);
  follow_->FollowTarget(kDt, false);
  const HeadLookCameraConfig& now = *follow_->NowConfig();
  EXPECT_EQ(now.m_CameraFOV, 40.f);
  EXPECT_EQ(now.m_Distance, PlayerSetting().m_Distance);
  EXPECT_EQ(now.m_YawAngle, PlayerSetting().m_YawAngle);
  EXPECT_EQ(now.m_PitchAngle, PlayerSetting().m_PitchAngle);
  EXPECT_EQ(now.m_CameraSpeed, 8.f);
  EXPECT_EQ(now.m_ChangeSpeed, 1.5f);
  EXPECT_EQ(module_->Fov, 40.f);
  EXPECT_GT(glm::distance(module_->GetPos(), PathPoint()), 0.5f);  // still on its way
}

// Guards the wall block: the first hit tagged "Block_01" between target and camera (an untagged one in
// front of it does not count) takes the camera, whose rotation stays as it was while blocked.
TEST_F(HeadLookCameraTest, BlockWallTakesTheCameraAndFreezesItsRotation) {
  follow_->IsUseCameraBlock = true;
  auto behind = PointSetting(10, 0, 0);
  behind->m_ChangeSpeed = 60;
  behind->m_CameraSpeed = 60;  // a free camera reaches its destination in one step
  follow_->SetTarget(player_, behind, false);
  follow_->SetTempCameraChangeSpeed(60);
  for (int i = 0; i < 3; ++i) follow_->FollowTarget(kDt, false);
  ExpectNear(module_->GetPos(), {0, 0, -10}, "free");
  EXPECT_FALSE(follow_->IsBlockCamera());

  module_->SetRot(math::Euler({0, 30, 0}));
  engine::GameObject* glass = E().CreateObject("glass");
  glass->GetTransform().SetPosition({0, 0, -2});
  glass->AddComponent<engine::BoxCollider>()->size = Vector3(10, 10, 0.2f);
  engine::GameObject* wall = E().CreateObject("wall");
  wall->SetTag(HeadLookCamera::kBlockTag);
  wall->GetTransform().SetPosition({0, 0, -5});
  wall->AddComponent<engine::BoxCollider>()->size = Vector3(10, 10, 1);
  for (int i = 0; i < 3; ++i) follow_->FollowTarget(kDt, false);
  EXPECT_TRUE(follow_->IsBlockCamera());
  ExpectNear(module_->GetPos(), {0, 0, -4.5f}, "at the wall");
  EXPECT_NEAR(std::fabs(glm::dot(module_->GetRot(), math::Euler({0, 30, 0}))), 1.f, 1e-6f);

  E().DestroyImmediate(wall);
  follow_->FollowTarget(kDt, false);
  EXPECT_FALSE(follow_->IsBlockCamera());
  ExpectNear(module_->GetPos(), {0, 0, -10}, "free again");
}

// Guards the hand-back from an animation: the follow starts where the animation left the camera, and the
// approach speed rises from 1 to 10 over one second before the setting's speed takes over.
TEST_F(HeadLookCameraTest, HandBackStartsWhereTheAnimationLeftAndSpeedsUp) {
  PlayerSetting().m_CameraSpeed = 4;
  follow_->SetTarget(player_, nullptr, false);
  follow_->CameraAniState(true, false);
  EXPECT_FALSE(module_->Enable);
  camera_->GetTransform().SetPosition({3, 7, -9});
  follow_->CameraAniState(false, false);
  EXPECT_TRUE(module_->Enable);
  ExpectNear(module_->GetPos(), {3, 7, -9}, "taken over");

  std::vector<float> speeds;
  for (int i = 0; i < 6; ++i) {
    Step(0.25);
    speeds.push_back(follow_->tempCameraChangeSpeed());
  }
  EXPECT_FLOAT_EQ(speeds[0], 1.f);
  EXPECT_FLOAT_EQ(speeds[1], 3.25f);
  EXPECT_FLOAT_EQ(speeds[3], 7.75f);
  EXPECT_FLOAT_EQ(speeds[4], 10.f);
  EXPECT_FALSE(follow_->IsLeavingAnimation());
  EXPECT_FLOAT_EQ(speeds[5], 4.f);
}

// Guards the area setting: the player logic with the area's path, which the player holder's path takes on
// (by the blend factor), and its minimum percent pulling the shared zoom up.
TEST_F(HeadLookCameraTest, AreaSettingReshapesThePlayerPath) {
  follow_->SetTarget(player_, nullptr, false);
  auto area = std::make_shared<HeadLookCameraConfig>();
  area->m_HeadLookCameraType = HeadLookCameraType::Area;
  area->m_ChangeSpeed = 60;  // k = 1 at 60 frames a second
  area->m_DistancePectMin = 70;
  area->CurvePoints = {{0, 1, 0}, {0, 2, 2}, {0, 1, -10}, {0, 0, 1}, {0, 2, -20}, {0, -1, 0}};
  follow_->SetTarget(player_, area, true);
  EXPECT_EQ(follow_->NowTargetConfig(), area);
  follow_->FollowTarget(kDt, false);
  BezierCurve* path = holder_->Curve();
  ASSERT_NE(path, nullptr);
  for (int i = 0; i < 3; ++i) {
    ExpectNear((*path)[i]->localPosition(), area->CurvePoints[static_cast<size_t>(2 * i)], "point");
    ExpectNear((*path)[i]->handle1(), area->CurvePoints[static_cast<size_t>(2 * i + 1)], "handle");
  }
  EXPECT_FLOAT_EQ(HeadLookCamera::Patch_DistancePect(), 70.f);
  EXPECT_FLOAT_EQ(follow_->m_NowDistancePect, 70.f);
}

}  // namespace
