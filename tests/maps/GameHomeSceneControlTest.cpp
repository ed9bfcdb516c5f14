#include "maps/GameHomeSceneControl.h"

#include "scene/BubbleInfo.h"
#include "scene/PlayerMoveController.h"
#include "tests/maps/MapsFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector2;
using engine::Vector3;

class GameHomeSceneControlTest : public testing_support::MapsFixture {
 protected:
  void SetUp() override {
    MapsFixture::SetUp();
    engine::GameObject* scene = E().CreateObject("Home");
    heroRoot_ = E().CreateObject("OwnHeroRoot", scene);
    heroRoot_->GetTransform().SetPosition({3, 0, 20});
    objsRoot_ = E().CreateObject("SceneObjs", scene);
    objects_ = E().CreateObject("Clickables", objsRoot_);
    table_ = Box("Table", {0, 0, 5}, {2, 2, 1}, objects_);
    wall_ = Box("Wall", {0, 0, 10}, {20, 20, 1}, objects_);
    home_ = scene->AddComponent<GameHomeSceneControl>();
    home_->m_OwnHeroRoot = heroRoot_;
    home_->m_SceneObjsRoot = objsRoot_;
    home_->GetClickObjFun = [this](const std::string& name) { clicks_.push_back(name); };
    Steps(15);  // the click debounce counts from the clock's start
  }
  int Named(const char* name) {
    int n = 0;
    for (DollControl* doll : E().FindObjectsOfType<DollControl>(true))
      if (doll->Name() == name) ++n;
    return n;
  }

  engine::GameObject *heroRoot_, *objsRoot_, *objects_, *table_, *wall_;
  GameHomeSceneControl* home_ = nullptr;
  std::vector<std::string> clicks_;
};

// Guards the one player: a second show releases the first (even one still loading), and the model stands
// at the root's origin whatever born position was given.
TEST_F(GameHomeSceneControlTest, ShowingThePlayerTwiceLeavesOne) {
  EXPECT_EQ(GameHomeSceneControl::GetInst(), home_);
  home_->CreateHomePlayer("Hero", 100, 7, "me", {5, 0, 5});
  home_->CreateHomePlayer("Hero", 100, 8, "me", {5, 0, 5});
  Arrive();
  Steps(2);
  EXPECT_EQ(home_->Dolls().size(), 1u);
  EXPECT_EQ(Named("OwnPlayer_doll"), 1);
  PlayerMoveController* ctrl = home_->OwnPlayerMoveCtrl();
  ASSERT_NE(ctrl, nullptr);
  EXPECT_EQ(ctrl->PlayerID, 8);
  EXPECT_TRUE(ctrl->IsOwePlayer());
  DollControl* doll = ctrl->PlayerDoll();
  ASSERT_NE(doll, nullptr);
  ASSERT_NE(doll->ModelObj(), nullptr);
  EXPECT_EQ(doll->GetTransform().Position(), Vector3(3, 0, 20));
  // The model's own box no longer takes taps.
  EXPECT_FALSE(doll->ModelObj()->GetComponentInChildren<engine::BoxCollider>(true)->GetGameObject().ActiveSelf());
  home_->ReleaseObj();
  EXPECT_EQ(home_->OwnPlayerMoveCtrl(), nullptr);
  EXPECT_TRUE(home_->Dolls().empty());
}

// Guards the click result and the input rules: the nearest hit (the table before the wall) is reported,
// two taps within the debounce raycast once, and a tap over any UI is ignored, an excluded module's too.
TEST_F(GameHomeSceneControlTest, TapsReportTheNearestHitAndNeverCountOverUI) {
  Tap({640, 360});
  ASSERT_EQ(clicks_, std::vector<std::string>{"Table"});
  EXPECT_EQ(home_->ClickObjParam, "Table");
  Tap({640, 360});
  EXPECT_EQ(clicks_.size(), 1u);  // within 0.2 s of the first
  Steps(15);
  table_->SetActive(false);
  Tap({640, 360});
  EXPECT_EQ(clicks_.back(), "Wall");

  home_->AddExcludeOnOGUIModuleList("JoystickCanvas");
  ui_.over = true;
  ui_.raycaster = "JoystickCanvas";
  for (Vector2 at : {Vector2(100, 100), Vector2(640, 360)}) {
    Steps(15);
    Tap(at);
  }
  EXPECT_EQ(clicks_.size(), 2u);
}

// Guards hiding behind a screen: without the player flag the model stays while the clickables' colliders
// and the bubbles go; showing again restores both, and the player flag hides the model too.
TEST_F(GameHomeSceneControlTest, HidingTheSceneObjects) {
  home_->CreateHomePlayer("Hero", 100, 7, "me", {});
  Arrive();
  engine::GameObject* model = home_->OwnPlayerMoveCtrl()->PlayerDoll()->ModelObj();
  engine::GameObject* bubbles = BubbleInfo::UICanvas_3D_Obj();
  home_->SetCanHideObjShowState(false, false);
  EXPECT_TRUE(model->ActiveSelf());
  EXPECT_FALSE(table_->GetComponent<engine::BoxCollider>()->Enabled());
  EXPECT_FALSE(wall_->GetComponent<engine::BoxCollider>()->Enabled());
  EXPECT_FALSE(bubbles->ActiveSelf());
  Tap({640, 360});
  EXPECT_TRUE(clicks_.empty());
  home_->SetCanHideObjShowState(true, false);
  EXPECT_TRUE(table_->GetComponent<engine::BoxCollider>()->Enabled());
  EXPECT_TRUE(bubbles->ActiveSelf());
  home_->SetCanHideObjShowState(false, true);
  EXPECT_FALSE(model->ActiveSelf());
  home_->SetCanHideObjShowState(true, true);
  EXPECT_TRUE(model->ActiveSelf());
}

}  // namespace
