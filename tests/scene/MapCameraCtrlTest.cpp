#include "scene/MapCameraCtrl.h"

#include "engine/gestures/Gestra.h"
#include "engine/input/Input.h"
#include "engine/world/Physics.h"
#include "scene/LerpMoveCamera.h"
#include "tests/scene/MapCameraFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using engine::Vector2;
using engine::Vector3;
using testing_support::ExpectNear;

// Everything on screen is UI, or nothing is.
class AllUI : public UIHitTest {
 public:
  bool over = true;
  bool IsPointerOverUI(Vector2) const override { return over; }
  engine::GameObject* Selected() const override { return nullptr; }
  std::vector<Hit> RaycastAll(Vector2) const override { return {}; }
};

class MapCameraCtrlTest : public testing_support::MapCameraFixture {
 protected:
  void SetUp() override {
    MapCameraFixture::SetUp();
    E().App().dpi = 160;
    Gestra::instance();
    Gestra::SetUIHitTest(&ui_);
    ui_.over = false;
    ctrl_ = std::make_shared<MapCameraCtrl>();
    ctrl_->_headLookObj = holder_;
    ctrl_->_camFollow = follow_;
  }
  void TearDown() override {
    ctrl_.reset();
    Gestra::removeAllGestureRecognizers();
    Gestra::SetUIHitTest(nullptr);
  }
  // A one-finger drag in steps of `step` pixels, one a frame.
  void Drag(Vector2 from, Vector2 step, int steps) {
    input_.TouchDown(0, from);
    Step();
    for (int i = 1; i <= steps; ++i) {
      input_.TouchMove(0, from + step * static_cast<float>(i));
      Step();
    }
    input_.TouchUp(0);
    Step();
  }
  void Tap(Vector2 at) {
    input_.TouchDown(0, at);
    Step();
    input_.TouchUp(0);
    Step();
  }

  engine::Input input_{E()};
  AllUI ui_;
  std::shared_ptr<MapCameraCtrl> ctrl_;
};

// Guards the pan's direction and bounds: a drag to the right moves the look point to the left in the
// setting's yaw frame by dx × 0.008 per step, stopping at the bounds; one bound pair pins the look point.
TEST_F(MapCameraCtrlTest, DragsPanTheLookPointInsideTheBounds) {
  struct Case {
    float yaw;
    Vector3 perStep;  // the look point's move for a step of 50 px to the right
  } cases[] = {{0, {-0.4f, 0, 0}}, {90, {0, 0, 0.4f}}};
  for (const Case& c : cases) {
    PlayerSetting().m_YawAngle = c.yaw;
    HeadLookCamera::SetPatch_DistancePect(50);
    ctrl_->Begin();
    EXPECT_EQ(HeadLookCamera::Patch_DistancePect(), 0.f);
    ctrl_->CameraFollowTarget(player_);
    ExpectNear(PlayerSetting().m_CameraLookOffset, {0, 1, 0}, "follow start");
    std::vector<Vector2> reported;
    ctrl_->OnPanAction = [&](float dx, float dz) { reported.emplace_back(dx, dz); };
    Drag({400, 300}, {50, 0}, 3);  // 50 px is past the pan's minimum, so every step pans
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_NEAR(reported[0].x, c.perStep.x, 1e-5f);
    EXPECT_NEAR(reported[0].y, c.perStep.z, 1e-5f);
    ExpectNear(PlayerSetting().m_CameraLookOffset, Vector3(0, 1, 0) + c.perStep * 3.f, "panned");
    ctrl_->End();
    ctrl_->OnPanAction = nullptr;
    EXPECT_EQ(HeadLookCamera::Patch_DistancePect(), 50.f);
  }

  PlayerSetting().m_YawAngle = 0;
  ctrl_->BoundsOffset = Vector3(0.5f, 0, 0);
  ctrl_->InitSceneBound({-2, -1, 0, 1});
  ExpectNear(ctrl_->MinCorner(), {-1.5f, 0, -1});
  ExpectNear(ctrl_->MaxCorner(), {0.5f, 0, 1});
  ctrl_->Begin();
  ctrl_->CameraFollowTarget(player_);
  Drag({300, 300}, {150, 0}, 5);
  ExpectNear(PlayerSetting().m_CameraLookOffset, {-1.5f, 1, 0}, "clamped");

  ctrl_->InitSceneBound({3, 4});
  Drag({300, 300}, {0, 60}, 3);
  ExpectNear(PlayerSetting().m_CameraLookOffset, {3.5f, 1, 4}, "pinned");
  ctrl_->End();
}

// Guards the UI rule and the tap ray: taps and pans begun over the UI do nothing; a tap elsewhere reports
// the object hit on the event layers, or none.
TEST_F(MapCameraCtrlTest, TapsReportTheHitObjectAndUIGesturesAreIgnored) {
  camera_->GetTransform().SetPosition({0, 0, -10});
  engine::GameObject* box = E().CreateObject("box");
  box->AddComponent<engine::BoxCollider>();
  ctrl_->EventLayer = 1 << 0;
  std::vector<engine::GameObject*> taps;
  int pans = 0;
  ctrl_->OnTapAction = [&](engine::GameObject* o) { taps.push_back(o); };
  ctrl_->OnPanAction = [&](float, float) { ++pans; };
  ctrl_->Begin();
  ctrl_->CameraFollowTarget(player_);
  Vector2 centre(E().App().screenWidth / 2.f, E().App().screenHeight / 2.f);
  Tap(centre);
  Tap({5, 5});
  ui_.over = true;
  Tap(centre);
  Drag({400, 300}, {50, 0}, 3);
  ctrl_->End();
  EXPECT_EQ(taps, (std::vector<engine::GameObject*>{box, nullptr}));
  EXPECT_EQ(pans, 0);
}

class LerpMoveCameraTest : public MapCameraCtrlTest {};

// Guards the glide: it keeps its 1 % per frame until the last 0.1 units on every axis, then speeds up,
// ends within 0.005 on every axis and reports once; a null MoveTo keeps it going.
TEST_F(LerpMoveCameraTest, GlideSpeedsUpAtTheEndAndFinishesOnce) {
  auto* lerp = E().CreateObject("lerp")->AddComponent<LerpMoveCamera>();
  int finished = 0;
  lerp->OnMoveFinished = [&] { ++finished; };
  module_->SetPos({10, 0, 0});
  Vector3 goal(0, 0, 10);
  lerp->MoveTo(goal, engine::math::Euler({0, 90, 0}));
  lerp->MoveTo(nullptr);
  auto angle = [&] {
    return std::acos(std::clamp(glm::dot(glm::normalize(module_->GetPos()), Vector3(0, 0, 1)), -1.f, 1.f));
  };
  float before = angle();
  bool sawSpeedUp = false;
  for (int frame = 0; frame < 2000 && lerp->Moving(); ++frame) {
    Vector3 at = module_->GetPos();
    bool near = glm::all(glm::lessThanEqual(glm::abs(at - goal), Vector3(0.1f)));
    Step();
    float now = angle();
    if (lerp->Moving() && before > 1e-3f) {
      if (!near) EXPECT_NEAR(now / before, 0.99f, 1e-3f) << "frame " << frame;
      else if (now / before < 0.985f) sawSpeedUp = true;
    }
    before = now;
  }
  EXPECT_FALSE(lerp->Moving());
  EXPECT_TRUE(sawSpeedUp);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(module_->GetPos() - goal), Vector3(0.005f))));
  Steps(3);
  EXPECT_EQ(finished, 1);
}

// Guards the drag report: a completed drag gives (end - start, 0) in pixels, unless it began over the UI;
// SetTarget puts the module on a node at once and stops a glide.
TEST_F(LerpMoveCameraTest, ReportsDragsAndJumpsToNodes) {
  auto* lerp = E().CreateObject("lerp")->AddComponent<LerpMoveCamera>();
  std::vector<Vector3> drags;
  lerp->OnPanFinished = [&](const Vector3& d) { drags.push_back(d); };
  Step();
  Drag({100, 100}, {40, 10}, 3);
  ui_.over = true;
  Drag({100, 100}, {40, 10}, 3);
  ASSERT_EQ(drags.size(), 1u);
  ExpectNear(drags[0], {120, 30, 0});

  engine::GameObject* spot = E().CreateObject("spot");
  spot->GetTransform().SetPosition({1, 2, 3});
  lerp->MoveTo(Vector3(9.f), engine::math::Identity());
  lerp->SetTarget(spot);
  EXPECT_FALSE(lerp->Moving());
  ExpectNear(module_->GetPos(), {1, 2, 3});
  lerp->SetEnableCameraModule(false);
  EXPECT_FALSE(module_->Enable);
}

}  // namespace
