#include "maps/IsleOfConquestSceneControl.h"

#include "engine/anim/ValueTween.h"
#include "engine/world/Physics2D.h"
#include "scene/HeadLookCamera.h"
#include "scene/HeadLookCameraConfigObj.h"
#include "tests/maps/MapsFixture.h"
#include "ui/UIManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Vector2;
using engine::Vector3;

void ExpectNear(const Vector3& got, const Vector3& want, const char* what = "") {
  EXPECT_NEAR(glm::distance(got, want), 0.f, 1e-3f) << what << " got " << got.x << "," << got.y << "," << got.z
                                                    << " want " << want.x << "," << want.y << "," << want.z;
}

class IsleOfConquestSceneControlTest : public testing_support::MapsFixture {
 protected:
  void SetUp() override {
    MapsFixture::SetUp();
    // Seen from above and behind: pitched 45 degrees down over the board.
    camera_->GetTransform().SetPosition({0, 10, -10});
    camera_->GetTransform().SetEulerAngles({45, 0, 0});
    engine::GameObject* scene = E().CreateObject("Isle");
    dollRoot_ = E().CreateObject("Dolls", scene);
    holder_ = scene->AddComponent<HeadLookCameraConfigObj>();
    holder_->m_Config->m_CameraLookOffset = Vector3(0, 2, 0);
    isle_ = scene->AddComponent<IsleOfConquestSceneControl>();
    isle_->m_dollRoot = dollRoot_;
    Step();
  }
  engine::GameObject* Figure(const char* id) {
    engine::GameObject* actor = nullptr;
    isle_->CreatePlayer(id, "Hero", 1.f, [&](engine::GameObject* a) { actor = a; });
    Arrive();
    return actor;
  }
  engine::GameObject* Node(const char* id) { return &isle_->_GetDoll(id)->GetGameObject(); }
  int RunningTweens(engine::GameObject* o) {
    int n = 0;
    for (engine::Tween* t : o->GetComponents<engine::Tween>()) n += t->Running() ? 1 : 0;
    return n;
  }

  engine::GameObject* dollRoot_ = nullptr;
  HeadLookCameraConfigObj* holder_ = nullptr;
  IsleOfConquestSceneControl* isle_ = nullptr;
};

// Guards the walk's edges: a path too short for one point walks nowhere and finishes at once; a missing
// figure finishes at once and logs; a partial triple at the end is ignored.
TEST_F(IsleOfConquestSceneControlTest, ShortPathsAndMissingFiguresFinishAtOnce) {
  ASSERT_NE(Figure("1"), nullptr);
  EXPECT_EQ(IsleOfConquestSceneControl::Instance(), isle_);
  EXPECT_EQ(HeadLookCamera::Patch_DistancePect(), 0.f);
  EXPECT_EQ(isle_->PlayerLookPoint, Vector3(0, 2, 0));
  for (std::vector<float> path : {std::vector<float>{}, {1.f}, {1.f, 2.f}}) {
    int finished = 0;
    isle_->MovePlayer("1", path, [&] { ++finished; });
    EXPECT_EQ(finished, 1) << path.size();
    EXPECT_FALSE(isle_->IsWalking("1"));
    EXPECT_TRUE(isle_->_GetDoll("1")->IsCustomCtrlModel);
  }
  int finished = 0;
  isle_->MovePlayer("nobody", {1, 0, 0}, [&] { ++finished; });
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[IsleOfConquest]找不到PlayerDoll：nobody"), 1);
  isle_->MovePlayer("1", {1, 0, 0, 5}, [&] { ++finished; });
  Steps(10);
  EXPECT_EQ(finished, 2);
  ExpectNear(Node("1")->GetTransform().Position(), {1, 0, 0});
}

// Guards the segment timing and turns: 1 unit at speed 8 takes 0.125 s without turning; 1.6 units take 0.2 s
// and turn the figure to face its way within 0.2 s.
TEST_F(IsleOfConquestSceneControlTest, SegmentsMoveAtWalkSpeedAndTurnOnlyWhenLongEnough) {
  Figure("1");
  engine::GameObject* node = Node("1");
  int finished = 0;
  // Sideways, so that a turn would show.
  isle_->MovePlayer("1", {1, 0, 0}, [&] { ++finished; });
  EXPECT_TRUE(isle_->IsWalking("1"));
  EXPECT_TRUE(isle_->_GetDoll("1")->ActorCtrl()->IsPlayingAnim(AnimType::WALK));
  Step(0.0625);
  ExpectNear(node->GetTransform().Position(), {0.5f, 0, 0}, "half way");
  Step(0.0625);
  ExpectNear(node->GetTransform().Position(), {1, 0, 0});
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(node->GetTransform().EulerAngles().y, 0.f, 1e-3f);

  // Back toward the camera: a half turn.
  isle_->MovePlayer("1", {1, 0, -1.6f}, [&] { ++finished; });
  Step(0.1);
  EXPECT_EQ(finished, 1);
  Step(0.1);
  EXPECT_EQ(finished, 2);
  ExpectNear(node->GetTransform().Position(), {1, 0, -1.6f});
  ExpectNear(node->GetTransform().Forward(), {0, 0, -1}, "facing");
}

// Guards the replaced walk (the mend): the first walk's onFinish never runs, its tweens stop, so only the
// second walk drives the figure, which reaches the new path's end.
TEST_F(IsleOfConquestSceneControlTest, ASecondWalkReplacesTheFirst) {
  Figure("1");
  engine::GameObject* node = Node("1");
  std::vector<std::string> finished;
  isle_->MovePlayer("1", {4, 0, 0}, [&] { finished.push_back("first"); });
  Steps(2, 0.125);
  isle_->MovePlayer("1", {2, 0, 4}, [&] { finished.push_back("second"); });
  EXPECT_EQ(RunningTweens(node), 2);  // the new segment's move and turn
  Steps(10, 0.125);
  EXPECT_EQ(finished, std::vector<std::string>{"second"});
  ExpectNear(node->GetTransform().Position(), {2, 0, 4});
  EXPECT_FALSE(isle_->IsWalking("1"));
}

// Guards Clear: walks under way stop with their figures, without onFinish.
TEST_F(IsleOfConquestSceneControlTest, ClearEndsWalksWithTheirFigures) {
  Figure("1");
  int finished = 0;
  isle_->MovePlayer("1", {8, 0, 0}, [&] { ++finished; });
  Step(0.25);
  isle_->Clear();
  EXPECT_FALSE(isle_->IsWalking("1"));
  Steps(20, 0.1);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(isle_->_GetDoll("1"), nullptr);
}

// Guards the drag step in camera-aligned axes: 100 px to the right is -0.8 along x, limited to 10 % of a
// 4-unit board, and the look offset moves with it; bounds given in decreasing x still span every point.
TEST_F(IsleOfConquestSceneControlTest, DragsStayInTheBoardsBounds) {
  std::vector<Vector2> steps;
  isle_->OnGesturePanCallback.AddListener([&](float dx, float dz) { steps.emplace_back(dx, dz); });
  IsleOfConquestSceneControl::Lua_InitSceneBound({20, 30, -20, -30});
  EXPECT_NEAR(isle_->LeftTop().x, -20.f, 1e-3f);
  EXPECT_NEAR(isle_->RightBottom().x, 20.f, 1e-3f);
  EXPECT_NEAR(isle_->LeftTop().z, 30.f * std::sqrt(0.5f), 1e-3f);
  EXPECT_NEAR(isle_->RightBottom().z, -30.f * std::sqrt(0.5f), 1e-3f);
  Drag({600, 300}, {100, 0}, 1);
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_NEAR(steps[0].x, -0.8f, 1e-4f);
  EXPECT_NEAR(steps[0].y, 0.f, 1e-4f);
  ExpectNear(holder_->m_Config->m_CameraLookOffset, {-0.8f, 2, 0});

  IsleOfConquestSceneControl::Lua_InitSceneBound({2, 30, -2, -30});
  Drag({600, 300}, {100, 0}, 1);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_NEAR(steps[1].x, -0.4f, 1e-4f);

  // Before any bounds, or with none given, the view stays.
  IsleOfConquestSceneControl::Lua_InitSceneBound({});
  Drag({600, 300}, {100, 0}, 1);
  EXPECT_EQ(steps.back(), Vector2(0.f));
}

// Guards the tap: layer 0 only, reporting the collider's parent; handlers registered twice then cleared
// leave the first.
TEST_F(IsleOfConquestSceneControlTest, TapsReportTheFigureOnLayerZero) {
  camera_->GetTransform().SetPosition({0, 0, 0});
  camera_->GetTransform().SetEulerAngles({0, 0, 0});
  engine::GameObject* figure = E().CreateObject("Figure");
  Box("Body", {0, 0, 5}, {1, 1, 1}, figure);
  engine::GameObject* deco = Box("Deco", {3, 0, 5}, {1, 1, 1}, E().CreateObject("DecoParent"));
  deco->SetLayer(3);
  std::vector<std::string> first, second;
  auto record = [](std::vector<std::string>& into) {
    return [&into](engine::GameObject* o) { into.push_back(o ? o->Name() : "nil"); };
  };
  IsleOfConquestSceneControl::Lua_RegisterGestureEventHandlers(record(first), nullptr, nullptr);
  IsleOfConquestSceneControl::Lua_RegisterGestureEventHandlers(record(second), nullptr, nullptr);
  Tap({640, 360});
  Vector3 decoScreen = camera_->WorldToScreenPoint({3, 0, 5});
  Tap({decoScreen.x, decoScreen.y});
  EXPECT_EQ(first, (std::vector<std::string>{"Figure", "nil"}));
  EXPECT_EQ(second, first);
  IsleOfConquestSceneControl::Lua_ClearGestureEventHandlers();
  Tap({640, 360});
  EXPECT_EQ(first.size(), 3u);
  EXPECT_EQ(second.size(), 2u);
  ui_.over = true;
  Tap({640, 360});
  EXPECT_EQ(first.size(), 3u);  // over the UI
}

// Guards the frustum test (depth untested: behind the camera counts) and the arrow on the edge frame: it
// sits where the line from the target's screen point to the centre crosses the frame and points at it.
TEST_F(IsleOfConquestSceneControlTest, ArrowsPointAtFiguresOutsideTheView) {
  camera_->GetTransform().SetPosition({0, 0, 0});
  camera_->GetTransform().SetEulerAngles({0, 0, 0});
  engine::GameObject* ahead = E().CreateObject("ahead");
  ahead->GetTransform().SetPosition({0, 0, 10});
  engine::GameObject* behind = E().CreateObject("behind");
  behind->GetTransform().SetPosition({0, 0, -10});
  engine::GameObject* right = E().CreateObject("right");
  right->GetTransform().SetPosition({100, 0, 10});
  EXPECT_TRUE(isle_->IsInFrustum(ahead));
  EXPECT_TRUE(isle_->IsInFrustum(behind));
  EXPECT_FALSE(isle_->IsInFrustum(right));

  ASSERT_NE(UIManager::GetInst(), nullptr);
  engine::Camera* ui = isle_->UiCamera();
  ASSERT_NE(ui, nullptr);
  // A frame post at the right edge of the UI camera's view, on layer 5.
  Vector3 edge = ui->ViewportToWorldPoint({1, 0.5f, 0});
  engine::GameObject* post = E().CreateObject("RightEdge");
  post->SetLayer(5);
  post->GetTransform().SetPosition({edge.x, edge.y, 0});
  post->AddComponent<engine::BoxCollider2D>()->size = {0.2f, 100};
  engine::GameObject* pointer = E().CreateObject("Pointer");
  engine::GameObject* arrow = E().CreateObject("Arrow", pointer);
  isle_->SetPointerRot(right, pointer);
  Vector3 at = pointer->GetTransform().Position();
  EXPECT_NEAR(at.x, edge.x + 0.1f, 1e-3f);
  EXPECT_NEAR(at.y, edge.y, 1e-3f);
  // Its downward axis points right, at the target.
  ExpectNear(arrow->GetTransform().Rotation() * Vector3(0, -1, 0), {1, 0, 0}, "arrow");
  // A target straight ahead gives no direction: the arrow is turned back to no rotation, not left as it was.
  isle_->SetPointerRot(ahead, pointer);
  ExpectNear(arrow->GetTransform().Rotation() * Vector3(0, -1, 0), {0, -1, 0}, "arrow ahead");
  post->SetLayer(0);
  isle_->SetPointerRot(right, pointer);
  EXPECT_EQ(pointer->GetTransform().Position(), Vector3(0.f));
}

// Guards the follow target: the look offset comes back to the player's look point, cancelling drags.
TEST_F(IsleOfConquestSceneControlTest, FollowingATargetCancelsDrags) {
  isle_->GetGameObject().AddComponent<HeadLookCamera>();
  holder_->m_Config->m_CameraLookOffset = Vector3(5, 2, 5);
  engine::GameObject* target = E().CreateObject("target");
  IsleOfConquestSceneControl::Lua_CameraFollowTarget(target);
  EXPECT_EQ(holder_->m_Config->m_CameraLookOffset, Vector3(0, 2, 0));
  EXPECT_EQ(IsleOfConquestSceneControl::Lua_GetRandomHeight(), 0.f);
  isle_->RandomHeightList = {1.5f};
  EXPECT_EQ(IsleOfConquestSceneControl::Lua_GetRandomHeight(), 1.5f);
}

}  // namespace
