#include "engine/world/Physics.h"
#include "engine/world/Triggers.h"
#include "scene/PlayerMoveController.h"
#include "scene/SceneDollBase.h"
#include "scene/VzInputManager.h"
#include "tests/scene/DollFixture.h"

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vector3;

// The own player "Hero" on the floor at (0, 0, 0), loaded, with its controller set up; the footstep timeline's
// template exists. Reports of the controller are written down in order.
class PlayerMoveControllerTest : public testing_support::DollFixture {
 protected:
  void SetUp() override {
    DollFixture::SetUp();
    bundles_->AddTemplate("SSS_BHeroAudio_Move");
    StartScripts();
    scene_ = E().CreateObject("Scene")->AddComponent<SceneDollBase>();
    doll_ = scene_->AddModelDollAsync("Hero", 100, "me", nullptr, {0, 0, 0}, DollTypeEnum::Player, true, false, true,
                                      nullptr);
    Arrive();
    ctrl_ = doll_->GetGameObject().AddComponent<PlayerMoveController>();
    ctrl_->SetIsOwePlayer(true);
    ctrl_->StartMoveFunc = [this](PlayerMoveController*, Vector3 at, GameObject*) { Report("start", at); };
    ctrl_->StopMoveFunc = [this](PlayerMoveController*, Vector3 at, GameObject*) { Report("stop", at); };
    Step();
  }
  void Report(const char* what, Vector3 at) {
    reports_.push_back(what);
    positions_.push_back(at);
  }
  void Walk(int frames) { Steps(frames, 1.0 / 30); }

  SceneDollBase* scene_ = nullptr;
  DollControl* doll_ = nullptr;
  PlayerMoveController* ctrl_ = nullptr;
  std::vector<std::string> reports_;
  std::vector<Vector3> positions_;
};

// A goto inside the stop range (stopping distance + 0.5) reports a stop and walks nothing; at exactly that
// distance it walks.
TEST_F(PlayerMoveControllerTest, GotoStopRange) {
  ctrl_->SetStoppingDistance(0);
  struct Row {
    float distance;
    bool walks;
  };
  for (Row row : {Row{0.4f, false}, Row{0.5f, true}}) {
    SCOPED_TRACE(row.distance);
    reports_.clear();
    bool inStop = true;
    Vector3 at = doll_->GetTransform().Position();
    EXPECT_EQ(ctrl_->GotoTarget(at + Vector3(row.distance, 0, 0), false, inStop), row.walks);
    EXPECT_EQ(inStop, !row.walks);
    EXPECT_EQ(reports_, row.walks ? std::vector<std::string>{} : std::vector<std::string>{"stop"});
  }
}

// A walk reports its start and its stop with the doll's positions, plays the footstep timeline and stops it.
TEST_F(PlayerMoveControllerTest, WalkReportsStartAndStop) {
  ctrl_->SetStoppingDistance(0.5f);
  bool inStop = false;
  ASSERT_TRUE(ctrl_->GotoTarget({6, 0, 0}, true, inStop));
  Walk(1);
  EXPECT_EQ(reports_, std::vector<std::string>{"start"});
  EXPECT_TRUE(doll_->ActorCtrl()->IsPlayingAnim(AnimType::WALK));
  bundles_->AnswerAll();  // the footstep template arrives while walking
  EXPECT_EQ(effects_.calls, std::vector<std::string>{"play SSS_BHeroAudio_Move"});
  Walk(120);
  ASSERT_EQ(reports_, (std::vector<std::string>{"start", "stop"}));
  EXPECT_NEAR(positions_[1].x, 5.5f, 0.3f);
  EXPECT_EQ(effects_.calls.back(), "stop SSS_BHeroAudio_Move force");
  EXPECT_EQ(ctrl_->WalkTimeLine(), nullptr);
  EXPECT_FALSE(ctrl_->IsWalkingAniPlay());
}

// Guards the footsteps of one long walk: when the footstep timeline has ended by itself, a restart of the walk
// animation in the same walk plays it again, and the stop stops only a timeline that still plays. Before, the
// controller kept the ended timeline's handle and never played footsteps again in that walk.
TEST_F(PlayerMoveControllerTest, FootstepsPlayAgainAfterTheirTimelineEnded) {
  ctrl_->SetStoppingDistance(0.5f);
  bool inStop = false;
  ASSERT_TRUE(ctrl_->GotoTarget({12, 0, 0}, true, inStop));
  Walk(1);
  bundles_->AnswerAll();
  ASSERT_EQ(effects_.calls, std::vector<std::string>{"play SSS_BHeroAudio_Move"});
  effects_.End(ctrl_->WalkTimeLine());
  doll_->ActorCtrl()->StopAnim(AnimType::WALK);  // something stopped the walk clip: the walk restarts it
  Walk(1);
  EXPECT_TRUE(doll_->ActorCtrl()->IsPlayingAnim(AnimType::WALK));
  EXPECT_EQ(effects_.calls, (std::vector<std::string>{"play SSS_BHeroAudio_Move", "play SSS_BHeroAudio_Move"}));
  effects_.End(ctrl_->WalkTimeLine());
  Walk(120);
  EXPECT_EQ(reports_, (std::vector<std::string>{"start", "start", "stop"}));
  EXPECT_EQ(effects_.calls.size(), 2u);  // the ended one is not stopped again
  EXPECT_EQ(ctrl_->WalkTimeLine(), nullptr);
}

// The joystick: a deflection whose square is 0.01 counts as released; a stronger one starts a joystick walk
// (scripts hear "OnJoystickModeBegin" once however long it is held) and releasing it stops the walk.
TEST_F(PlayerMoveControllerTest, JoystickWalk) {
  Joyra::VirtualAxis h("Horizontal"), v("Vertical");
  Joyra::VzInputManager::RegisterVirtualAxis(&h);
  Joyra::VzInputManager::RegisterVirtualAxis(&v);
  ctrl_->IsJoyStickMode = true;
  ctrl_->SetPlayerMoveInfo(true, 0);
  h.Update(0.06f);
  v.Update(0.08f);
  Walk(5);
  EXPECT_FALSE(ctrl_->IsJoystickWalking());
  h.Update(1);
  v.Update(0);
  Walk(30);  // 1 s at 3.5
  EXPECT_TRUE(ctrl_->IsJoystickWalking());
  EXPECT_NEAR(doll_->GetTransform().Position().x, 3.5f, 0.15f);
  EXPECT_EQ(ScriptEvents(), "OnJoystickModeBegin");
  h.Update(0);
  Walk(3);
  EXPECT_FALSE(ctrl_->IsJoystickWalking());
  EXPECT_EQ(reports_.back(), "stop");
  Joyra::VzInputManager::UnregisterVirtualAxis(&h);
  Joyra::VzInputManager::UnregisterVirtualAxis(&v);
}

// While a goto walk runs the joystick is ignored; after its stop it steers again.
TEST_F(PlayerMoveControllerTest, JoystickIgnoredDuringAGoto) {
  Joyra::VirtualAxis h("Horizontal");
  Joyra::VzInputManager::RegisterVirtualAxis(&h);
  ctrl_->IsJoyStickMode = true;
  ctrl_->SetStoppingDistance(0.5f);
  bool inStop = false;
  ASSERT_TRUE(ctrl_->GotoTarget({0, 0, 5}, false, inStop));
  Walk(1);
  ASSERT_EQ(reports_, std::vector<std::string>{"start"});
  h.Update(1);
  Walk(10);
  EXPECT_FALSE(ctrl_->IsJoystickWalking());
  EXPECT_NEAR(doll_->GetTransform().Position().x, 0, 0.05f);
  Walk(120);
  EXPECT_EQ(reports_.back(), "stop");
  Walk(1);
  EXPECT_TRUE(ctrl_->IsJoystickWalking());
  Joyra::VzInputManager::UnregisterVirtualAxis(&h);
}

// Guards a goto that follows a joystick walk (an automatic walk started as the stick is let go, as right
// after the player is made while the stick was still held): it walks to its target and reports one stop
// there, its start and stop reported as a goto's. Before, the joystick walk's end sent the agent to where it
// stood, so the goto reported its arrival at once without moving.
TEST_F(PlayerMoveControllerTest, AGotoAsTheStickIsLetGoWalks) {
  Joyra::VirtualAxis h("Horizontal");
  Joyra::VzInputManager::RegisterVirtualAxis(&h);
  ctrl_->IsJoyStickMode = true;
  ctrl_->SetStoppingDistance(0.5f);
  h.Update(1);
  Walk(3);
  ASSERT_TRUE(ctrl_->IsJoystickWalking());
  const Vector3 from = doll_->GetTransform().Position();
  reports_.clear();
  h.Update(0);
  bool inStop = true;
  ASSERT_TRUE(ctrl_->GotoTarget(from + Vector3(0, 0, 6), false, inStop));
  Walk(60);
  ASSERT_EQ(reports_, (std::vector<std::string>{"start", "stop"}));
  EXPECT_NEAR(positions_[1].z, from.z + 5.5f, 0.3f);
  EXPECT_FALSE(ctrl_->IsJoystickWalking());
  Joyra::VzInputManager::UnregisterVirtualAxis(&h);
}

// Guards a goto made right after the controller is set up, before its first step: its stop range is the
// controller's stopping distance (3 unless set), as in every later goto. Before, the agent's own value (0)
// counted until the first step had pushed the controller's: such a goto walked, and no stop was ever
// reported because the walk was already inside the range when the steps began.
TEST_F(PlayerMoveControllerTest, AGotoBeforeTheFirstStepUsesTheStopRange) {
  struct Row {
    float distance;
    bool walks;
  };
  for (Row row : {Row{2.f, false}, Row{3.4f, false}, Row{5.f, true}}) {
    SCOPED_TRACE(row.distance);
    DollControl* doll = scene_->AddModelDollAsync("Hero", 100, "fresh", nullptr, {0, 0, -10}, DollTypeEnum::Player,
                                                  true, false, true, nullptr);
    auto* ctrl = doll->GetGameObject().AddComponent<PlayerMoveController>();
    ctrl->Init();
    ctrl->SetIsOwePlayer(true);
    std::vector<std::string> reports;
    ctrl->StartMoveFunc = [&](PlayerMoveController*, Vector3, GameObject*) { reports.push_back("start"); };
    ctrl->StopMoveFunc = [&](PlayerMoveController*, Vector3, GameObject*) { reports.push_back("stop"); };
    bool inStop = false;
    EXPECT_EQ(ctrl->GotoTarget({row.distance, 0, -10}, false, inStop), row.walks);
    EXPECT_EQ(inStop, !row.walks);
    Arrive();
    Walk(90);
    EXPECT_EQ(reports, row.walks ? (std::vector<std::string>{"start", "stop"}) : std::vector<std::string>{"stop"});
    scene_->RemoveModelDoll("fresh", true, true);
    Walk(2);
  }
}

// Standing in an event area reports in front once; walking round to its back reports behind once; leaving
// and coming back allows both again. The own model's colliders are ignored.
TEST_F(PlayerMoveControllerTest, EventAreaFrontAndBack) {
  engine::TriggerReports triggers(E());
  GameObject* root = E().CreateObject("EventRootNode");
  GameObject* area = E().CreateObject("Area_1", root);
  area->GetTransform().SetPosition({0, 0, 4});  // facing +z: its front is z > 4
  auto* box = area->AddComponent<engine::BoxCollider>();
  box->isTrigger = true;
  box->size = {6, 2, 6};
  std::vector<std::string> heard;
  ctrl_->StayAreaFunc = [&](engine::Collider* c, bool front) {
    heard.push_back(c->Name() + (front ? " front" : " back"));
  };
  ctrl_->EnterAreaFunc = [&](engine::Collider* c) { heard.push_back("enter " + c->Name()); };
  ctrl_->ExitAreaFunc = [&](engine::Collider* c) { heard.push_back("exit " + c->Name()); };
  auto put = [&](Vector3 p) {
    doll_->NavAgent()->Warp(p);
    Steps(3);
  };
  put({0, 0, 6});
  put({0.5f, 0, 6.5f});
  put({0, 0, 2});
  put({0, 0, 12});
  put({0, 0, 6});
  EXPECT_EQ(heard, (std::vector<std::string>{"enter Area_1", "Area_1 front", "Area_1 back", "exit Area_1",
                                             "enter Area_1", "Area_1 front"}));
}

// The NPC speech bubble sits 1 lower than a player's; a word timed 5 s then one with no hide time stays up.
TEST_F(PlayerMoveControllerTest, SpeechBubbles) {
  ctrl_->SetPlayerHeadWord("hello", 5, true, false, 0, 0.1f);
  BubbleInfo* word = ctrl_->BubbleHeadWord();
  ASSERT_NE(word, nullptr);
  EXPECT_FLOAT_EQ(word->UIOffset.y, 1.f);
  EXPECT_EQ(word->m_Title, "hello");
  Steps(60, 0.05);  // 3 s
  ctrl_->SetPlayerHeadWord("stay", 0, true, false, 0, 0.1f);
  Steps(100, 0.05);  // past the first word's 5 s
  ASSERT_EQ(ctrl_->BubbleHeadWord(), word);
  EXPECT_EQ(word->m_Title, "stay");
  ctrl_->SetPlayerHeadWord("bye", 1, true, false, 0, 0.1f);
  Steps(30, 0.05);
  EXPECT_EQ(ctrl_->BubbleHeadWord(), nullptr);

  DollControl* npc = scene_->AddModelDollAsync("Mossling", 100, "npc", nullptr, {3, 0, 3}, DollTypeEnum::Npc, true,
                                               false, false, nullptr);
  Arrive();
  auto* npcCtrl = npc->GetGameObject().AddComponent<PlayerMoveController>();
  Step();
  npcCtrl->SetPlayerHeadWord("hi", 0, true, true, 0, 0.1f);
  EXPECT_FLOAT_EQ(npcCtrl->BubbleHeadWord()->UIOffset.y, 0.f);
  // The name bubble: its title and a custom anchor at the head mark.
  ctrl_->SetPlayerName("Ann", true, 0, 0.1f);
  EXPECT_EQ(ctrl_->BubblePlayerName()->m_Title, "Ann");
  EXPECT_EQ(ctrl_->BubblePlayerName()->EBubbleType, BubbleInfo::BubbbleTypeEnum::BUBBLE_PLAYERNAME);
}

}  // namespace
