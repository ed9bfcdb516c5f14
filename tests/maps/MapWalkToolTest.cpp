#include "maps/MapWalkTool.h"

#include "engine/anim/TransformTween.h"
#include "frame/ManagerName.h"
#include "scene/SceneDollBase.h"
#include "tests/maps/MapsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vector3;

// A walk tool whose table holds two loaded dolls, 1 and 2, at the origin.
class MapWalkToolTest : public testing_support::MapsFixture {
 protected:
  void SetUp() override {
    MapsFixture::SetUp();
    scene_ = E().CreateObject("Board")->AddComponent<SceneDollBase>();
    for (int id : {1, 2})
      tool_.m_DollCtrlDic[id] = scene_->AddModelDollAsync("Hero", 100, "Figure_" + std::to_string(id), nullptr, {},
                                                          DollTypeEnum::Player, false, false, false, nullptr);
    Arrive();
  }
  engine::GameObject* Node(int id) { return &tool_.m_DollCtrlDic[id]->GetGameObject(); }
  float DistanceTo(int id, Vector3 at) { return glm::distance(Node(id)->GetTransform().Position(), at); }

  SceneDollBase* scene_ = nullptr;
  MapWalkTool tool_;
};

// Guards the tool's settings and its walk: the walk clip plays while the node follows the path at WalkSpeed,
// then the model stays where it stands, the clip stops and onFinish runs; the walk runs on the game manager's
// object.
TEST_F(MapWalkToolTest, WalksATableDollAlongThePath) {
  EXPECT_FLOAT_EQ(tool_.AniFadeTime, 0.12f);
  EXPECT_FLOAT_EQ(tool_.MinTurnaroundTime, 0.2f);
  EXPECT_FLOAT_EQ(tool_.WalkSpeed, 8.f);
  int finished = 0;
  tool_.MovePlayer(1, {0, 0, 2, 0, 0, 4, 9}, [&] { ++finished; });  // the partial triple at the end is ignored
  EXPECT_TRUE(tool_.IsWalking(1));
  DollControl* doll = tool_.m_DollCtrlDic[1].Get();
  EXPECT_TRUE(doll->ActorCtrl()->IsPlayingAnim(AnimType::WALK));
  Step(0.25);
  EXPECT_LT(DistanceTo(1, {0, 0, 2}), 1e-3f);
  EXPECT_EQ(finished, 0);
  Step(0.25);
  Step(0.01);
  EXPECT_LT(DistanceTo(1, {0, 0, 4}), 1e-3f);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(tool_.IsWalking(1));
  EXPECT_TRUE(doll->IsCustomCtrlModel);
  Step(0.2);  // the stop clip's cross-fade
  EXPECT_FALSE(doll->ActorCtrl()->IsPlayingAnim(AnimType::WALK));
  EXPECT_LT(DistanceTo(2, {0, 0, 0}), 1e-3f);
}

// Guards the tool's failures and its table: an id the table lacks logs the warning and finishes at once; a
// second walk of one doll ends the first without its onFinish (its tweens stop pulling); the tool going away
// stops its walks on the game manager.
TEST_F(MapWalkToolTest, MissingIdsReplacedWalksAndTheToolGoing) {
  std::vector<std::string> finished;
  tool_.MovePlayer(7, {1, 0, 0}, [&] { finished.push_back("seven"); });
  EXPECT_EQ(finished, std::vector<std::string>{"seven"});
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "找不到DollControl ：7"), 1);
  EXPECT_FALSE(tool_.IsWalking(7));

  finished.clear();
  tool_.MovePlayer(1, {8, 0, 0}, [&] { finished.push_back("first"); });
  Steps(2, 0.125);
  tool_.MovePlayer(1, {0, 0, 4}, [&] { finished.push_back("second"); });
  Steps(10, 0.125);
  EXPECT_EQ(finished, std::vector<std::string>{"second"});
  EXPECT_LT(DistanceTo(1, {0, 0, 4}), 1e-3f);

  finished.clear();
  {
    MapWalkTool going;
    going.m_DollCtrlDic[2] = tool_.m_DollCtrlDic[2];
    going.MovePlayer(2, {8, 0, 0}, [&] { finished.push_back("going"); });
    Step(0.125);
  }
  engine::KillTweens(*Node(2));
  Steps(10, 0.125);
  EXPECT_TRUE(finished.empty());
}

}  // namespace
