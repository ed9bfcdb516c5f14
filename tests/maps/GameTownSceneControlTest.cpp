#include "engine/core/ProcessState.h"
#include "engine/world/Navigation.h"
#include "maps/GameTownSceneControl.h"
#include "scene/AnimationCtrl.h"
#include "scene/HeadLookCamera.h"
#include "scene/PlayerMoveController.h"
#include "tests/maps/TownFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using engine::GameObject;
using engine::Vector3;

class GameTownSceneControlTest : public testing_support::TownFixture {};

// Guards the point names: exact, case-sensitive names of 1..29 only; the count and None are no point.
TEST_F(GameTownSceneControlTest, PointNamesAndTheMap) {
  struct Row {
    const char* name;
    bool found;
    int value;
  } rows[] = {
      {"PF_Arena", true, 4},          {"Npc_3", true, 23},    {"Other_StatueAnchor", true, 29}, {"None", false, 0},
      {"SceneFuncObj_Num", false, 0}, {"pf_arena", false, 0}, {"PF_Arena ", false, 0}};
  for (const Row& row : rows) {
    int value = -5;
    EXPECT_EQ(GameTownSceneControl::ChangeGameObjectNameToSceneObjEnum(row.name, value), row.found) << row.name;
    EXPECT_EQ(value, row.value) << row.name;
  }
  BuildTown();
  EXPECT_EQ(GameTownSceneControl::GetInst(), town_);
  Vector3 pos{9.f};
  ASSERT_TRUE(town_->GetSceneObjPos(SceneObjEnum::PF_Born, pos));
  EXPECT_FLOAT_EQ(pos.z, -6.f);
  EXPECT_FALSE(town_->GetSceneObjPos(SceneObjEnum::PF_Island, pos));
  EXPECT_EQ(pos, Vector3(0.f));
  GameObject* obj = nullptr;
  EXPECT_TRUE(town_->GetSceneObj(SceneObjEnum::AF_Island, obj));
  EXPECT_EQ(obj->Name(), "AF_Island");
  BubbleInfo* bubble = nullptr;
  EXPECT_FALSE(town_->GetSceneBubbleInfo(SceneObjEnum::PF_Born, bubble));  // mapped, but no bubble
  EXPECT_EQ(town_->DoorObstacle(), Find("SceneObjs/Other_root/Other_Door/Town_Door/Door_Obstacle"));
  EXPECT_EQ(town_->SceneObjs().size(), 9u);
}

// Guards the NPC names: the node is named after point id + 20, so NPC 6 makes "Other_Door" on its stand
// "Npc_root/Npc_6"; an NPC without a stand is not made; the display name is its bubble.
TEST_F(GameTownSceneControlTest, NpcsStandOnTheirStands) {
  BuildTown();
  town_->CreateNPC("Mossling", 100, 6, "Guard", 100);
  town_->CreateNPC("Mossling", 100, 2, "Nobody", 100);
  town_->CreateNPC("Mossling", 100, 1, "", 100);
  Arrive();
  PlayerMoveController* six = town_->FindNpc(6);
  ASSERT_TRUE(six);
  EXPECT_EQ(six->Name(), "Other_Door_doll");
  EXPECT_EQ(six->GetGameObject().Parent(), Find("SceneObjs/Npc_root/Npc_6"));
  EXPECT_NEAR(six->GetTransform().Position().x, -5.f, 1e-4);
  EXPECT_TRUE(six->BubblePlayerName());
  EXPECT_FALSE(town_->FindNpc(2));
  ASSERT_TRUE(town_->FindNpc(1));
  EXPECT_FALSE(town_->FindNpc(1)->BubblePlayerName());
  EXPECT_NEAR(town_->FindNpc(1)->GetTransform().LocalRotation().y,
              Find("SceneObjs/Npc_root/Npc_1")->GetTransform().LocalRotation().y, 1e-4);
  town_->RemoveAllNpc();
  EXPECT_FALSE(town_->FindNpc(6));
}

// Guards the mend of the callback setter: setting the callbacks again releases every replaced script
// function, the sync-position and action-delay ones included, so only one set stays referenced.
TEST_F(GameTownSceneControlTest, SettingTheCallbacksTwiceHoldsOneSet) {
  BuildTown();
  lua_->DoString(R"(
    held = setmetatable({}, {__mode = "v"})
    local function Set(tag)
      local fns = {}
      for _, k in ipairs({"begin", "finish", "stop", "sync", "delay"}) do
        fns[k] = function() calls[#calls + 1] = tag .. " " .. k end
        held[#held + 1] = fns[k]
      end
      return fns
    end
    first, second = Set("first"), Set("second")
  )");
  for (const char* set : {"first", "second"}) {
    engine::LuaRef t = Global(set);
    town_->SetClickObjCallbackLuaFunc(Global("callbacks"), t.Field("begin"), t.Field("finish"), t.Field("stop"),
                                      t.Field("sync"), t.Field("delay"));
  }
  lua_->DoString("first, second = nil, nil");
  lua_->lua->CollectReleased();
  lua_->DoString(
      "collectgarbage('collect'); collectgarbage('collect'); alive = 0; for _ in pairs(held) do alive = alive + 1 end");
  lua_State* L = lua_->lua->L();
  lua_getglobal(L, "alive");
  EXPECT_EQ(lua_tointeger(L, -1), 5);
  lua_pop(L, 1);
  town_->SyncOwnPlayerPos({1, 2, 3});
  EXPECT_EQ(Calls(), std::vector<std::string>{"second sync"});
}

// Guards the own player's set-up: the follow camera targets it, its destination is reported every 3 s
// only when it changed (never twice the same), and RemoveAllPlayer leaves no own player.
TEST_F(GameTownSceneControlTest, OwnDestinationIsReportedWhenItChanges) {
  BuildTown();
  SetCallbacks();
  CreateOwn();
  PlayerMoveController* own = town_->OwnPlayerMoveCtrl();
  ASSERT_TRUE(own);
  EXPECT_EQ(town_->SceneCamera()->Target(), &own->GetGameObject());
  EXPECT_EQ(town_->OwnPlayerObj(), &own->GetGameObject());
  EXPECT_TRUE(town_->GetOwnPlayerObj());
  EXPECT_NE(town_->GetOwnPlayerObj(), town_->OwnPlayerObj());
  Steps(190, 1.0 / 60);  // past 3 s with no destination: nothing reported
  EXPECT_TRUE(Calls().empty());
  ASSERT_TRUE(town_->OwnPlayerGoto({5, 0, 4}));
  Steps(180, 1.0 / 60);
  EXPECT_EQ(Calls(), std::vector<std::string>{"sync (5.0, 0, 4.0)"});
  Steps(360, 1.0 / 60);  // the same destination twice more
  EXPECT_TRUE(Calls().empty());
  town_->RemoveAllPlayer();
  Step();
  Vector3 pos;
  EXPECT_FALSE(town_->GetOwnPlayerPos(pos));
  EXPECT_FALSE(town_->OwnPlayerObj());
  town_->StopOwnPlayerWalk();
  Steps(200, 1.0 / 60);
  EXPECT_TRUE(Calls().empty());
}

// Guards the failure without a follow camera: the error is logged and the own player is not registered,
// while the controller-based operations still reach it.
TEST_F(GameTownSceneControlTest, NoFollowCameraLeavesTheOwnPlayerUnregistered) {
  BuildTown();
  E().DestroyImmediate(town_->GetGameObject().GetComponent<HeadLookCamera>());
  Step();
  CreateOwn();
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "!!!Can't find HeadLookCamera!!!"), 1);
  EXPECT_FALSE(town_->OwnPlayerObj());
  ASSERT_TRUE(town_->OwnPlayerMoveCtrl());
  town_->SetCanUseJoyStick(true);
  EXPECT_TRUE(town_->OwnPlayerMoveCtrl()->IsJoyStickMode);
}

// Guards re-creation: ReCreateOwnPlayer keeps the pet and points it at the new player node, while
// CreateOwnPlayer without the flag removes the pet too.
TEST_F(GameTownSceneControlTest, ReCreatingKeepsThePet) {
  BuildTown();
  CreateOwn();
  town_->CreatePet("Mossling", 100, 7, {0, 0, 4}, true);
  Arrive();
  ASSERT_TRUE(town_->FindPet(7));
  EXPECT_FALSE(town_->FindPet(7)->PetTarget());  // the own pet waits for its target
  town_->ReCreateOwnPlayer("Hero", 100, 7, "Me", false, false, 100);
  Arrive();
  ASSERT_TRUE(town_->FindPet(7));
  EXPECT_EQ(town_->FindPet(7)->PetTarget(), town_->OwnPlayerObj());
  town_->CreateOwnPlayer("Hero", 100, 7, "Me", {0, 0, 4}, false, false, 100);
  Arrive();
  EXPECT_FALSE(town_->FindPet(7));
}

// Guards pets without an owner (a doll that cannot be found) and the pet of another player, which
// follows its owner and stands within reach behind it.
TEST_F(GameTownSceneControlTest, PetsFollowTheirOwners) {
  BuildTown();
  town_->CreatePet("Mossling", 100, 9, {2, 0, 2}, false);
  Vector3 pos;
  EXPECT_FALSE(town_->GetPetPos(9, pos));
  town_->CreateOtherPlayer("Hero", 100, 9, "Other", {2, 0, 2}, false, false, 100);
  town_->CreatePet("Mossling", 100, 9, {2, 0, 2}, false);
  Arrive();
  PlayerMoveController* pet = town_->FindPet(9);
  ASSERT_TRUE(pet);
  EXPECT_EQ(pet->PetTarget(), &town_->FindPlayer(9)->GetGameObject());
  ASSERT_TRUE(town_->GetPetPos(9, pos));
  EXPECT_NEAR(glm::length(pos - Vector3(2, 0, 2)), 3.f, 0.2f);
  EXPECT_EQ(pet->Name(), "Pet_9_doll");
}

// Guards the population's visibility: models arriving while it is hidden stay hidden, the own player's
// does not; showing it again shows them all.
TEST_F(GameTownSceneControlTest, ModelsLoadingWhileHiddenStayHidden) {
  BuildTown();
  town_->SetCanHideObjShowState(false, false, false);
  EXPECT_FALSE(Find("Decor")->ActiveSelf());
  EXPECT_FALSE(town_->CanClick);
  town_->CreateOwnPlayer("Hero", 100, 7, "Me", {0, 0, 4}, false, false, 100);
  town_->CreateOtherPlayer("Hero", 100, 8, "Other", {3, 0, 4}, false, false, 100);
  town_->CreatePet("Mossling", 100, 8, {3, 0, 4}, false);
  town_->CreateNPC("Mossling", 100, 1, "Npc", 100);
  Arrive();
  EXPECT_TRUE(town_->GetOwnPlayerObj()->ActiveSelf());
  for (PlayerMoveController* c : {town_->FindPlayer(8), town_->FindPet(8), town_->FindNpc(1)})
    EXPECT_FALSE(c->PlayerDoll()->ModelObj()->ActiveSelf()) << c->Name();
  town_->SetCanHideObjShowState(true, false, true);
  for (PlayerMoveController* c : {town_->FindPlayer(8), town_->FindPet(8), town_->FindNpc(1)})
    EXPECT_TRUE(c->PlayerDoll()->ModelObj()->ActiveSelf()) << c->Name();
}

// Guards the random points: a centre far off the mesh gives the centre itself, one on it a mesh point
// within the radius.
TEST_F(GameTownSceneControlTest, RandomPointFallsBackToTheCentre) {
  Vector3 result;
  EXPECT_TRUE(GameTownSceneControl::RandomPoint({100, 0, 100}, result));
  EXPECT_EQ(result, Vector3(100, 0, 100));
  EXPECT_TRUE(GameTownSceneControl::RandomPoint({1, 0, 1}, 3.f, result));
  EXPECT_LE(glm::length(result - Vector3(1, 0, 1)), 3.2f);
  EXPECT_NEAR(result.y, 0.f, 0.1f);
}

// Guards an NPC's one-off animation: it plays and returns to IDLE after its length; SPE_IDLE keeps running.
TEST_F(GameTownSceneControlTest, NpcAnimationsReturnToIdle) {
  BuildTown();
  town_->CreateNPC("Mossling", 100, 1, "", 100);
  Arrive();
  OrvoActorCtrl* actor = town_->FindNpc(1)->PlayerDoll()->ActorCtrl();
  ASSERT_TRUE(actor);
  town_->LetNPCPlayAni(1, AnimType::WALK);
  Step();
  EXPECT_TRUE(actor->IsPlayingAnim(AnimType::WALK));
  Steps(60, 1.0 / 60);  // the walk clip is 0.8 s
  EXPECT_TRUE(actor->IsPlayingAnim(AnimType::IDLE));
  EXPECT_FALSE(actor->IsPlayingAnim(AnimType::WALK));
  town_->LetNPCPlayAni(7, AnimType::WALK);  // no such NPC: nothing
}

// Guards the robots: each one's wander period is drawn once, so its walks start at equal intervals.
TEST_F(GameTownSceneControlTest, RobotsWanderAtAFixedPeriod) {
  BuildTown();
  // Every wander point mapped but PF_SpecialAmuse (11).
  GameObject* points = Find("SceneObjs/PF_root");
  float x = -15;
  for (const char* name :
       {"PF_RankList", "PF_BossDoor", "PF_Island", "PF_EndlessCity", "PF_AirShip", "PF_Institute", "PF_Businessman"}) {
    E().CreateObject(name, points)->GetTransform().SetPosition({x, 0, x > 0 ? 12.f : -12.f});
    x += 5;
  }
  town_->SetEnabled(false);
  town_->SetEnabled(true);
  town_->CreateOtherPlayer("Hero", 100, 8, "Robot", {0, 0, 2}, false, true, 100);
  Arrive();
  engine::NavMeshAgent* agent = town_->FindPlayer(8)->PlayerDoll()->NavAgent();
  ASSERT_TRUE(agent);
  std::vector<int> starts;
  Vector3 last = agent->destination();
  for (int frame = 0; frame < 40 * 10; ++frame) {
    Step(0.1);
    if (agent->destination() != last) starts.push_back(frame);
    last = agent->destination();
  }
  ASSERT_GE(starts.size(), 3u);
  // A firing whose point is not mapped walks nowhere, so walks start at multiples of one period.
  int period = starts[1] - starts[0];
  for (size_t i = 2; i < starts.size(); ++i) period = std::min(period, starts[i] - starts[i - 1]);
  EXPECT_GE(period, 49);
  EXPECT_LE(period, 101);
  for (size_t i = 1; i < starts.size(); ++i) {
    int gap = starts[i] - starts[i - 1];
    int whole = (gap + period / 2) / period;
    EXPECT_LE(std::abs(gap - whole * period), whole) << gap << " vs " << period;
  }
}

}  // namespace
