#include "maps/GameGuildSceneControl.h"

#include "engine/world/Navigation.h"
#include "scene/PlayerMoveController.h"
#include "tests/maps/MapsFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector2;
using engine::Vector3;

class GameGuildSceneControlTest : public testing_support::MapsFixture {
 protected:
  void SetUp() override {
    MapsFixture::SetUp();
    engine::GameObject* scene = E().CreateObject("Guild");
    root_ = E().CreateObject("OtherHeroRoot", scene);
    guild_ = scene->AddComponent<GameGuildSceneControl>();
    guild_->m_OtherHeroRoot = root_;
    guild_->GetClickObjFun = [this](const std::string& name) { clicks_.push_back(name); };
    guild_->SetPanLeftCallbackFunc([this](Vector2 start) { pans_.push_back(start); });
    Steps(15);  // the click debounce counts from the clock's start
  }
  int Nodes(const std::string& name) {
    int n = 0;
    for (DollControl* doll : E().FindObjectsOfType<DollControl>(true)) n += doll->Name() == name ? 1 : 0;
    return n;
  }

  engine::GameObject* root_ = nullptr;
  GameGuildSceneControl* guild_ = nullptr;
  std::vector<std::string> clicks_;
  std::vector<Vector2> pans_;
};

// Guards the member registry: a second show of an id releases the first and
// makes a new doll, so one member (and one doll node) stays; the own player
// gets the joystick and the scene's speeds.
TEST_F(GameGuildSceneControlTest, ShowingAMemberTwiceLeavesOne) {
  EXPECT_EQ(GameGuildSceneControl::GetInst(), guild_);
  guild_->CreateOtherPlayer("Hero", 100, 5, "Ann", {1, 0, 1}, false, 120, true);
  Arrive();
  engine::Ref<DollControl> first = guild_->Member(5)->PlayerDoll();
  guild_->CreateOtherPlayer("Hero", 150, 5, "Ann", {2, 0, 2}, false, 120, true);
  Arrive();
  Steps(3);
  EXPECT_EQ(guild_->MemberCount(), 1u);
  EXPECT_FALSE(first);
  EXPECT_EQ(Nodes("OtherPlayer_5_doll"), 1);
  PlayerMoveController* me = guild_->Member(5);
  ASSERT_NE(me, nullptr);
  EXPECT_TRUE(me->IsOwePlayer());
  EXPECT_TRUE(me->IsJoyStickMode);
  EXPECT_EQ(me->MoveSpeed(), 8.f);
  EXPECT_EQ(me->PlayerDoll()->HPOffsetY, 120);
  EXPECT_EQ(me->GetTransform().LocalScale(), Vector3(1.5f));
  EXPECT_FALSE(guild_->OnePlayerGoto(99, {0, 0, 0}));
  guild_->RemoveAllPlayer();
  EXPECT_EQ(guild_->MemberCount(), 0u);
}

// Guards the farthest-hit result and the joystick corner: through a member in
// front of a wall the wall is reported; a tap over UI counts only in the
// lower-left corner and only where no UI object was found; two taps within the
// debounce raycast once.
TEST_F(GameGuildSceneControlTest, TapsReportTheFarthestHit) {
  guild_->CreateOtherPlayer("Hero", 100, 7, "Bo", {0, 0, 5}, false, 100, false);
  Arrive();
  Box("Wall", {0, 1, 12}, {20, 20, 1});
  camera_->GetTransform().SetPosition({0, 1, 0});
  Tap({640, 360});
  ASSERT_EQ(clicks_, std::vector<std::string>{"Wall"});
  Tap({640, 360});
  EXPECT_EQ(clicks_.size(), 1u);  // within the debounce

  Box("CornerWall", {-6, 1, 20}, {4, 20, 1});
  Vector3 corner = camera_->WorldToScreenPoint({-6, 1, 20});
  ASSERT_LT(corner.x, 1280 * 0.4f);
  engine::GameObject* button = E().CreateObject("Button");
  ui_.over = true;
  struct Case {
    Vector2 at;
    engine::GameObject* element;
    bool counts;
  } cases[] = {
      {{corner.x, corner.y}, button, false}, {{corner.x, corner.y}, nullptr, true}, {{640, 360}, nullptr, false}};
  for (const Case& c : cases) {
    Steps(15);
    ui_.element = c.element;
    size_t before = clicks_.size();
    Tap(c.at);
    EXPECT_EQ(clicks_.size() - before, c.counts ? 1u : 0u) << c.at.x;
  }
  EXPECT_EQ(clicks_.back(), "CornerWall");
}

// Guards the drag report: a finger kept within 1 unit of its start never
// reports; farther it reports the same start on every step, and a new drag has
// a new start.
TEST_F(GameGuildSceneControlTest, DragsReportTheirStart) {
  Drag({100, 100}, {0.3f, 0}, 3);
  EXPECT_TRUE(pans_.empty());
  Steps(15);  // that short drag was also a tap, which restarted the debounce
  Drag({200, 100}, {5, 0}, 3);
  EXPECT_EQ(pans_, (std::vector<Vector2>{{200, 100}, {200, 100}, {200, 100}}));
  Steps(15);
  Drag({300, 300}, {0, 5}, 1);
  EXPECT_EQ(pans_.back(), Vector2(300, 300));
}

// Guards the scene points and the robots' wander: the first registration wins,
// an unknown id answers false with the origin; a robot with no point stands
// still, with a point it walks near it.
TEST_F(GameGuildSceneControlTest, RobotsWanderOnlyBetweenScenePoints) {
  Vector3 at(9.f);
  EXPECT_FALSE(guild_->GetSceneObjPos(3, at));
  EXPECT_EQ(at, Vector3(0.f));
  guild_->CreateOtherPlayer("Hero", 100, 9, "Robot", {0, 0, 0}, true, 100, false);
  Arrive();
  engine::GameObject& node = guild_->Member(9)->GetGameObject();
  Steps(250, 0.1);  // past the longest first wander (10 s delay + 10 s interval)
  Vector3 still = node.GetTransform().Position();
  EXPECT_LT(glm::length(Vector3(still.x, 0, still.z)), 0.01f);  // on the mesh's surface, where it was born

  engine::GameObject* first = E().CreateObject("P1");
  first->GetTransform().SetPosition({10, 0, 10});
  engine::GameObject* second = E().CreateObject("P2");
  second->GetTransform().SetPosition({-10, 0, -10});
  guild_->SetSceneObjPos(3, first);
  guild_->SetSceneObjPos(3, second);
  ASSERT_TRUE(guild_->GetSceneObjPos(3, at));
  EXPECT_EQ(at, Vector3(10, 0, 10));
  Steps(300, 0.1);
  Vector3 p = node.GetTransform().Position();
  EXPECT_LT(glm::distance(Vector3(p.x, 0, p.z), Vector3(10, 0, 10)), 7.f) << p.x << "," << p.z;

  // Far from any mesh a random point is the centre itself.
  Vector3 result;
  EXPECT_TRUE(guild_->RandomPoint({500, 0, 500}, result));
  EXPECT_EQ(result, Vector3(500, 0, 500));
}

}  // namespace
