#include "battle/BattleCamera.h"
#include "battle/BattleComponentTypes.h"
#include "battle/OrvoBattleEngine.h"
#include "delivery/scenes/SceneSchedulerNative.h"
#include "engine/core/SceneFile.h"
#include "engine/storage/Files.h"
#include "engine/world/Triggers.h"
#include "maps/AdventureLevelCtrl.h"
#include "maps/GameGuildSceneControl.h"
#include "maps/MapsComponentTypes.h"
#include "scene/PlayerMoveController.h"
#include "scene/SceneComponentTypes.h"
#include "tests/maps/MapsFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using engine::GameObject;
using engine::Vector3;

// The scene scheduler over groups of engine scenes, switched the way the run command does: 6 the sample
// adventure stage (a floor 60 x 6 along x), 7 the sample guild hall (a floor 20 x 18 south of the origin), 8 a
// plaza (a floor 20 x 20 round the origin) built here, 9 and 10 two battle arenas, each with its own copy of the
// sample battle camera rig. A switch loads a group once and afterwards only hides and shows its roots. The
// fixture's own floor is out of play: each group brings its floor.
class SceneGroupsTest : public testing_support::MapsFixture {
 protected:
  void SetUp() override {
    MapsFixture::SetUp();
    RegisterSceneComponentTypes();
    RegisterMapsComponentTypes();
    RegisterBattleComponentTypes();
    AddBubbleTemplates();
    E().Find("floor")->SetActive(false);
    camera_->GetGameObject().SetActive(false);  // the scenes bring their own
    E().CreateObject("Scheduler")->AddComponent<SceneSchedulerNative>();
    SceneSchedulerNative::SetNeedLoading(false, false);
    E().RegisterScene("Sample_Adventure",
                      engine::SceneFile::FromFile("content/bundles/sample_adventure/Sample_Adventure.scene"));
    E().RegisterScene("Sample_Guild", engine::SceneFile::FromFile("content/bundles/sample_guild/Sample_Guild.scene"));
    E().RegisterScene("Plaza", [](engine::Engine& e, engine::Scene&) {
      GameObject* floor = e.CreateObject("PlazaFloor");
      floor->GetTransform().SetPosition({0, -0.1f, 0});
      floor->AddComponent<engine::NavMeshSource>()->size = {20, 0.2f, 20};
    });
    auto rig = nlohmann::json::parse(*engine::Files::ReadText("content/bundles/battlecamera/BattleCamera.prefab"));
    for (const char* arena : {"ArenaA", "ArenaB"})
      E().RegisterScene(arena, [rig, arena](engine::Engine& e, engine::Scene&) {
        e.CreateObject(std::string(arena) + "Floor");
        engine::SceneFile::BuildObject(e, rig, nullptr);
      });
    for (auto [alias, scene] :
         {std::pair{6, "Sample_Adventure"}, {7, "Sample_Guild"}, {8, "Plaza"}, {9, "ArenaA"}, {10, "ArenaB"}}) {
      SceneSchedulerNative::AddScene(alias, scene);
      SceneSchedulerNative::SetMainScene(alias, scene);
    }
  }
  void TearDown() override {
    SceneSchedulerNative::ClearScene();
    MapsFixture::TearDown();
  }
  // A switch to the group, run until the scheduler is free; the test goes on in the frame it ended in.
  void Show(int alias) {
    SceneSchedulerNative::Goto(alias, {}, {}, {}, 0);
    for (int i = 0; i < 60 && SceneSchedulerNative::IsBusy(); ++i) Step();
    ASSERT_FALSE(SceneSchedulerNative::IsBusy());
  }
  void Walk(int frames) { Steps(frames, 1.0 / 30); }
  // The battle camera rig of an arena's scene.
  GameObject* RigOf(const char* scene) {
    for (GameObject* root : E().GetSceneByName(scene)->RootObjects())
      if (root->Name() == "BattleCamera") return root;
    return nullptr;
  }
  engine::TriggerReports triggers_{E()};

  AdventureLevelCtrl* Stage() {
    GameObject* root = SceneSchedulerNative::Find("AdventureStage");
    return root ? root->GetComponent<AdventureLevelCtrl>() : nullptr;
  }
  Vector3 PlayerAt() {
    GameObject* player = Stage()->PlayerMoveObj.Get();
    return player ? player->GetTransform().Position() : Vector3(1e9f);
  }
  // Right after a switch to the stage (in the frame it completes), the stage's random point near `center` is
  // taken from the mesh (the stage answers the centre itself when no mesh lies near); then the player the
  // scripts create there (the stage released its characters when it was hidden) walks to `goal`.
  void ExpectTheStageWalks(const Vector3& center, const Vector3& goal) {
    auto [found, point] = Stage()->RandomPoint(center, 4);
    EXPECT_TRUE(found);
    EXPECT_NE(point, center);
    EXPECT_LT(glm::distance(point, center), 3.f);
    Stage()->CreateOwnPlayer("Hero", 100, 1, "me", {0, 0, 0}, 0, false, false);
    Arrive();
    int stops = 0;
    Stage()->LetOwnPlayerAutoGoTo(goal, [&](PlayerMoveController*, Vector3, GameObject*) { ++stops; });
    Walk(150);
    EXPECT_LT(glm::distance(PlayerAt(), goal), 1.6f);
    EXPECT_EQ(stops, 1);
  }
};

// Guards the navigation mesh of a group shown again: the adventure stage shown again after another group samples
// its random points on its own floor and walks the player along it, also after the guild (whose floor ends
// at x = 10), both times in the frame the switch completes. Before, the mesh was built on loads only: the
// stage shown again walked on the mesh of the group loaded last, answered the unsampled centre and never moved.
TEST_F(SceneGroupsTest, TheAdventureStageShownAgainWalksOnItsOwnFloor) {
  Show(6);
  ASSERT_NE(Stage(), nullptr);
  ExpectTheStageWalks({-20, 0, 0}, {-18, 0, 0});

  Show(8);
  Show(6);
  ExpectTheStageWalks({20, 0, 0}, {18, 0, 1});

  Show(7);
  Show(6);
  ExpectTheStageWalks({-22, 0, 0}, {-20, 0, -1});
}

// Guards the guild shown again: a member walks on the guild's floor after a visit to the adventure stage
// (whose floor holds none of the member's places). Before, OnePlayerGoto answered false there.
TEST_F(SceneGroupsTest, TheGuildShownAgainWalksItsMembers) {
  Show(7);
  GameGuildSceneControl* guild = GameGuildSceneControl::GetInst();
  ASSERT_NE(guild, nullptr);
  guild->CreateOtherPlayer("Hero", 100, 5, "Ann", {-5, 0, -8}, false, 100, false);
  Arrive();
  Walk(2);
  struct Row {
    int leaveTo;
    Vector3 goal;
  };
  for (Row row : {Row{6, {5, 0, -9}}, Row{8, {-5, 0, -10}}, Row{6, {6, 0, -7}}}) {
    SCOPED_TRACE(row.leaveTo);
    Show(row.leaveTo);
    Show(7);
    ASSERT_EQ(GameGuildSceneControl::GetInst(), guild);
    const Vector3 from = guild->Member(5)->GetTransform().Position();
    EXPECT_TRUE(guild->OnePlayerGoto(5, row.goal));
    Walk(90);
    Vector3 at = guild->Member(5)->GetTransform().Position();
    EXPECT_LT(glm::distance(Vector3(at.x, 0, at.z), row.goal), 3.6f);  // the members' stop distance is 3
    EXPECT_GT(glm::distance(at, from), 3.f);
  }
}

// Guards the battle camera rig of a battle group shown after another: the facade acts on the shown group's rig,
// and on the first one again when that group is shown again. Before, the first rig stayed cached while it
// existed (a switch never unloads it), so every look acted on the hidden rig and the camera never moved.
TEST_F(SceneGroupsTest, TheBattleCameraIsTheShownGroupsRig) {
  struct Row {
    int alias;
    const char* scene;
  };
  for (Row row : {Row{9, "ArenaA"}, Row{10, "ArenaB"}, Row{9, "ArenaA"}}) {
    SCOPED_TRACE(row.scene);
    Show(row.alias);
    GameObject* rig = RigOf(row.scene);
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(OrvoBattleEngine::GetBattleCameraRoot(), rig);
    OrvoBattleEngine::CameraLookAtPos(2, false);
    BattleCamera* follow = OrvoBattleEngine::m_kBattleCamera.Get();
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->GetGameObject().IsChildOf(*rig));
    ASSERT_NE(follow->_target.Get(), nullptr);
    EXPECT_TRUE(follow->_target->IsChildOf(*rig));
  }
  Show(8);  // a group without a rig: none is acted on
  EXPECT_EQ(OrvoBattleEngine::GetBattleCameraRoot(), nullptr);
  EXPECT_EQ(OrvoBattleEngine::m_kBattleCamera.Get(), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "[GetBattleCameraRoot]no BattleCamera node in this scene"), 1);
}

// Guards the dolls of a hidden group: a walker of the plaza goes out of play with it (its model, standing under
// the shared actor root, and so its collider), so the adventure player walking through its place meets no area
// of it; it comes back with the plaza, and a hide asked for while the plaza is hidden holds when it returns.
// Before, the model stayed active and its collider reached the stage's area callbacks.
TEST_F(SceneGroupsTest, ADollGoesOutOfPlayWithItsGroup) {
  Show(8);
  GameObject* walkers = E().CreateObject("Walkers", E().Find("PlazaFloor"));
  auto* plaza = walkers->AddComponent<SceneDollBase>();
  DollControl* walker = plaza->AddModelDollAsync("Hero", 100, "Walker", walkers, {-10, 0, 0}, DollTypeEnum::OtherPlayer,
                                                 false, false, false, nullptr);
  Arrive();
  GameObject* model = walker->ModelObj();
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(model->ActiveInHierarchy());

  Show(6);
  EXPECT_FALSE(model->ActiveInHierarchy());
  std::vector<std::string> entered;
  Stage()->SetEventRangeFunc([&](GameObject* node) { entered.push_back(node->Name()); }, nullptr, nullptr);
  Stage()->CreateOwnPlayer("Hero", 100, 1, "me", {0, 0, 0}, 0, false, false);
  Arrive();
  Stage()->LetOwnPlayerAutoGoTo({-18, 0, 0}, nullptr);
  Walk(150);
  ASSERT_LT(PlayerAt().x, -15.f);
  EXPECT_EQ(std::count(entered.begin(), entered.end(), "Body"), 0);

  Show(8);
  EXPECT_TRUE(model->ActiveInHierarchy());
  struct Row {
    bool shown;
  };
  for (Row row : {Row{false}, Row{true}}) {
    SCOPED_TRACE(row.shown);
    Show(6);
    walker->SetModelActive(row.shown);
    EXPECT_FALSE(model->ActiveInHierarchy());
    Show(8);
    EXPECT_EQ(model->ActiveInHierarchy(), row.shown);
  }
}

}  // namespace
