#include "maps/AdventureLevelCtrl.h"

#include "engine/script/Bind.h"
#include "engine/script/EngineBindings.h"
#include "engine/script/LuaState.h"
#include "engine/world/Physics.h"
#include "frame/DelayLuaFun.h"
#include "maps/bind/MapsBind.h"
#include "scene/SubCamera.h"
#include "scene/bind/SceneBind.h"
#include "tests/maps/TouchSteps.h"
#include "tests/scene/DollFixture.h"
#include "tests/scene/MapCameraFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using testing_support::ExpectNear;

// A stage with its player and event roots over the fixture's 40 x 40 navigation floor, the main camera
// driven by the camera module, and the gesture manager.
class AdventureStageTest : public testing_support::GestureFixture<testing_support::DollFixture> {
 protected:
  void SetUp() override {
    GestureFixture::SetUp();
    camera_ = MakeMainCamera();
    stage_ = E().CreateObject("Stage")->AddComponent<AdventureLevelCtrl>();
    stage_->PlayerRoot = E().CreateObject("PlayerRoot");
    stage_->EventRoot = E().CreateObject("EventRoot");
    stage_->SeedRandom(7);
  }
  GameObject* Anchor(const char* name, Vector3 at) {
    GameObject* o = E().CreateObject(name);
    o->GetTransform().SetPosition(at);
    return o;
  }
  void CreatePlayer(Vector3 at = Vector3(0.f)) {
    stage_->CreateOwnPlayer("Hero", 100, 7, "me", at, 10, false, false);
    Arrive();
  }
  void PlacePlayer(Vector3 at) { stage_->SetOwnPlayerCustomPosRot(at, engine::math::Identity(), false); }

  engine::Camera* camera_ = nullptr;
  AdventureLevelCtrl* stage_ = nullptr;
};

// Guards the replacement of a node: the old doll goes (released) before the new one loads, and each done
// callback carries (position, model, doll node) in that order; the node sits at the anchor, scaled by the
// anchor's scale times the model scale.
TEST_F(AdventureStageTest, LoadNodeOnATakenPositionReplacesTheOldNode) {
  GameObject* anchor = Anchor("Anchor_5", {2, 0, 3});
  anchor->GetTransform().SetLocalScale({2, 2, 2});
  std::vector<std::tuple<int, GameObject*, GameObject*>> done;
  auto record = [&](int pos, GameObject* model, GameObject* doll) { done.emplace_back(pos, model, doll); };
  stage_->LoadNode("Mossling", 50, anchor, 5, true, true, record);
  Arrive();
  ASSERT_EQ(done.size(), 1u);
  engine::Ref<GameObject> first = stage_->GetNodeObj(5);
  ASSERT_TRUE(first);
  EXPECT_EQ(done[0], std::make_tuple(5, stage_->GetNodeModelObj(5), first.Get()));
  EXPECT_EQ(first->Name(), "Node_5_doll");
  ExpectNear(first->GetTransform().Position(), {2, 0, 3}, "at the anchor", 0.06f);  // on the mesh
  ExpectNear(first->GetTransform().LocalScale(), {1, 1, 1}, "scale");
  EXPECT_EQ(stage_->NodeMoveCtrl(5)->PlayerID, 5);

  stage_->LoadNode("Hero", 100, anchor, 5, true, false, record);
  Arrive();
  EXPECT_FALSE(first);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(std::get<2>(done[1]), stage_->GetNodeObj(5));
  EXPECT_EQ(stage_->GetNodeActorCtrl(5)->GetGameObject().Name().find("Hero"), 0u);
  EXPECT_EQ(stage_->Dolls().size(), 1u);
}

// Guards a death: the entry is gone before done(pos) runs, the doll dies (a treasure opens with its effect)
// and the position answers none afterwards.
TEST_F(AdventureStageTest, NodeDieRemovesTheEntryThenReports) {
  stage_->LoadNode("Mossling", 100, Anchor("A", {1, 0, 1}), 2, true, false, nullptr);
  Arrive();
  int died = -1;
  GameObject* seen = stage_->GetNodeObj(2);
  stage_->NodeDie(2, true, [&](int pos) {
    died = pos;
    seen = stage_->GetNodeObj(2);
  });
  EXPECT_EQ(died, 2);
  EXPECT_EQ(seen, nullptr);
  Step();
  EXPECT_EQ(stage_->GetNodeObj(2), nullptr);
  EXPECT_TRUE(stage_->Dolls().empty());
  ASSERT_FALSE(effects_.calls.empty());
  EXPECT_EQ(effects_.calls.back().rfind("BCommon_Box_Gold", 0), 0u);
  stage_->NodeDie(2, false, [&](int) { died = 99; });  // an empty position: nothing
  EXPECT_EQ(died, 2);
}

// Guards the pet point for several facings and seeds: at the pet distance, 70 to 90 degrees away from
// straight behind the player (never in front), on both sides; off the mesh the 31st candidate comes back
// unsampled.
TEST_F(AdventureStageTest, PetPointIsBesideAndBehindNeverInFront) {
  int left = 0, right = 0;
  for (Vector3 dir : {Vector3(0, 0, 1), Vector3(1, 0, 0), Vector3(-1, 0, -1)}) {
    for (Vector3 centre : {Vector3(0, 0, 0), Vector3(100, 0, 100)}) {
      for (unsigned seed = 0; seed < 30; ++seed) {
        stage_->SeedRandom(seed);
        Vector3 off = stage_->PetPoint(centre, dir) - centre;
        off.y = 0;
        EXPECT_NEAR(glm::length(off), 3.f, centre.x > 0 ? 1e-4f : 0.05f);
        Vector3 back = -glm::normalize(dir);
        float angle = std::acos(std::clamp(glm::dot(glm::normalize(off), back), -1.f, 1.f)) * engine::kRad2Deg;
        EXPECT_GE(angle, 69.5f);
        EXPECT_LE(angle, 90.5f);
        float side = glm::dot(off, glm::cross(glm::normalize(dir), Vector3(0, 1, 0)));
        ++(side > 0 ? left : right);
      }
    }
  }
  EXPECT_GT(left, 20);
  EXPECT_GT(right, 20);
}

// Guards the random point: on the mesh within half the range of the centre, and the centre itself (still
// true) where the mesh is nowhere near.
TEST_F(AdventureStageTest, RandomPointFallsBackToTheCentre) {
  for (unsigned seed = 0; seed < 10; ++seed) {
    stage_->SeedRandom(seed);
    auto [ok, p] = stage_->RandomPoint({1, 0, 1}, 4);
    EXPECT_TRUE(ok);
    EXPECT_LE(glm::distance(Vector3(p.x, 0, p.z), Vector3(1, 0, 1)), 2.01f);
  }
  auto [ok, p] = stage_->RandomPoint({100, 0, 100}, 4);
  EXPECT_TRUE(ok);
  EXPECT_EQ(p, Vector3(100, 0, 100));
}

// Guards the NPC walk: never a target within 2 of the node or out of range, and the global event with the
// node position and the agent's destination; a node without an agent walks nowhere and says nothing.
TEST_F(AdventureStageTest, RandomWalkKeepsItsDistancesAndRaisesTheEvent) {
  StartScripts();
  lua_->DoString(R"(
    function EventManager.OnGlobalEvent(name, pos, dest)
      events[#events + 1] = string.format("%s %d %.3f %.3f", name, pos, dest.x, dest.z)
    end)");
  stage_->LoadNode("Mossling", 100, Anchor("A", {0, 0, 0}), 4, true, true, nullptr);
  stage_->LoadNode("Mossling", 100, Anchor("B", {5, 0, 5}), 6, true, false, nullptr);
  Arrive();
  Vector3 here = stage_->GetNodeObj(4)->GetTransform().Position();
  for (unsigned seed = 0; seed < 10; ++seed) {
    stage_->SeedRandom(seed);
    stage_->LetNpcRandomWalk(4, {0, 0, 0}, 6);
    Vector3 dest = stage_->GetNodeObj(4)->GetComponent<engine::NavMeshAgent>()->destination();
    EXPECT_GT(glm::distance(dest, here), 2.f);
    EXPECT_LT(glm::distance(dest, Vector3(0.f)), 6.f);
    char want[96];
    std::snprintf(want, sizeof want, "AdventureNpcRandomWalkTargetPos 4 %.3f %.3f", dest.x, dest.z);
    EXPECT_EQ(ScriptEvents(), want);
  }
  stage_->LetNpcRandomWalk(6, {5, 0, 5}, 6);
  stage_->LetNpcRandomWalk(9, {5, 0, 5}, 6);
  EXPECT_EQ(ScriptEvents(), "");
}

// Guards the own player's set-up and its run state: the controller is the stage's joystick walker, a second
// creation releases the first controller, and SetOwnPlayerCanRunState also plays NONE (the idle clip).
TEST_F(AdventureStageTest, OwnPlayerAndItsRunState) {
  CreatePlayer({1, 0, 2});
  engine::Ref<PlayerMoveController> first = stage_->OwnPlayerMoveCtrl();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->PlayerID, 7);
  EXPECT_TRUE(first->IsJoyStickMode);
  EXPECT_TRUE(first->IsOwePlayer());
  EXPECT_EQ(stage_->PlayerMoveObj->Name(), "OwnPlayer_doll");
  EXPECT_EQ(stage_->PlayerModelObj.Get(), first->PlayerDoll()->ModelObj());
  stage_->OwnPlayerPlayAnim(AnimType::WALK, 0);
  EXPECT_EQ(stage_->GetOwnActorCtrl()->AnimCtrl()->CurrentAnimName(), "Ani_Hero_Run_01");
  stage_->SetOwnPlayerCanRunState(true);
  EXPECT_FALSE(first->IsJoyStickStop);
  EXPECT_EQ(stage_->GetOwnActorCtrl()->AnimCtrl()->CurrentAnimName(), "Ani_Hero_Idle_01");
  stage_->SetOwnPlayerCanRunState(false);
  EXPECT_TRUE(first->IsJoyStickStop);
  // A second creation replaces the controller and its doll; the new player has its actor again.
  CreatePlayer({1, 0, 2});
  EXPECT_FALSE(first);
  ASSERT_NE(stage_->OwnPlayerMoveCtrl(), nullptr);
  EXPECT_NE(stage_->GetOwnActorCtrl(), nullptr);
  EXPECT_EQ(stage_->Dolls().size(), 1u);
  std::vector<std::string> entered;
  stage_->SetEventRangeFunc([&](GameObject* o) { entered.push_back(o->Name()); }, nullptr, nullptr);
  auto* area = Anchor("Area_Gate", {3, 0, 3})->AddComponent<engine::BoxCollider>();
  stage_->OwnPlayerMoveCtrl()->EnterAreaFunc(area);
  stage_->OwnPlayerMoveCtrl()->ExitAreaFunc(area);
  EXPECT_EQ(entered, (std::vector<std::string>{"Area_Gate"}));
}

// Guards the pet: it follows the own player from beside it, and hiding the pet drops its follow target while
// showing it again gives the target back.
TEST_F(AdventureStageTest, PetFollowsThePlayerAndItsShowState) {
  CreatePlayer({0, 0, 0});
  ASSERT_TRUE(stage_->CreatePet("Mossling", 50, 7, {0, 0, 0}, false));
  Arrive();
  PlayerMoveController* pet = stage_->OwnPetMoveCtrl();
  ASSERT_NE(pet, nullptr);
  EXPECT_EQ(stage_->PlayerPetMoveObj->Name(), "Pet_7_doll");
  EXPECT_TRUE(pet->IsOwePet());
  EXPECT_EQ(pet->PlayerID, 0);
  EXPECT_EQ(pet->PetTarget(), stage_->PlayerMoveObj.Get());
  EXPECT_EQ(stage_->OwnPlayerMoveCtrl()->PetMoveCtrl(), pet);
  EXPECT_NEAR(glm::length(stage_->PlayerPetMoveObj->GetTransform().Position()), 3.f, 0.1f);
  EXPECT_NE(stage_->PlayerPetModelObj.Get(), nullptr);
  EXPECT_TRUE(stage_->SetOwnPlayerShowState(false, false, true));
  EXPECT_EQ(pet->PetTarget(), nullptr);
  EXPECT_FALSE(stage_->PlayerPetModelObj->ActiveSelf());
  EXPECT_TRUE(stage_->SetOwnPlayerShowState(true, false, true));
  EXPECT_EQ(pet->PetTarget(), stage_->PlayerMoveObj.Get());
}

// Guards the mend: the three operations that need the own player refuse a call without one with a script
// error naming the operation, instead of reaching for a missing controller.
TEST_F(AdventureStageTest, OperationsNeedingThePlayerRaiseScriptErrors) {
  EXPECT_FALSE(stage_->CreatePet("Mossling", 100, 7, {0, 0, 0}, false));
  EXPECT_TRUE(stage_->Dolls().empty());
  engine::LuaState lua;
  lua.Start();
  engine::script::BindEngineClasses(lua.L());
  BindScene(lua.L());
  BindMaps(lua.L());
  engine::script::Push(lua.L(), stage_);
  lua_setglobal(lua.L(), "stage");
  lua.DoString(R"(
    local calls = {
      function() stage:CreatePet("Mossling", 100, 7, {x = 0, y = 0, z = 0}, false) end,
      function() stage:SetCanUseJoyStick(true) end,
      function() stage:SetOwnPlayerShowState(true, true, true) end,
      function() stage:SetOwnPlayerShowState(false, true, true) end,
    }
    results = {}
    for i, f in ipairs(calls) do
      local ok, err = pcall(f)
      results[i] = ok and "ok" or tostring(err)
    end)");
  for (int i = 1; i <= 4; ++i) {
    lua.DoString("__r = results[" + std::to_string(i) + "]");
    lua_getglobal(lua.L(), "__r");
    std::string r = lua_tostring(lua.L(), -1);
    lua_pop(lua.L(), 1);
    const char* want[] = {"CreatePet", "SetCanUseJoyStick", "SetOwnPlayerShowState", "ok"};
    if (i == 4) EXPECT_EQ(r, "ok");
    else
      EXPECT_NE(r.find(std::string("AdventureLevelCtrl.") + want[i - 1] + ": there is no own player"),
                std::string::npos)
          << r;
  }
}

// Guards the reset pose: the camera at p - (-2, -5.1, 17.88) turned (10, 0, 0), and the player offset read
// back from where the camera is.
TEST_F(AdventureStageTest, ResetPutsTheCameraAtTheOffsetPose) {
  stage_->SetUseSubCamera(false);
  stage_->ResetCameraPos({1, 0, 0});
  ExpectNear(camera_->GetTransform().Position(), {3, 5.1f, -17.88f}, "camera");
  ExpectNear(stage_->GetCameraPos(), {3, 5.1f, -17.88f}, "module");
  EXPECT_GT(std::fabs(glm::dot(camera_->GetTransform().Rotation(), engine::math::Euler({10, 0, 0}))), 0.99999f);
  ExpectNear(stage_->m_CameraAndPlayerOffset, {-2, -5.1f, 17.88f}, "offset");
  ExpectNear(stage_->m_CameraOriginPos, {3, 5.1f, -17.88f}, "origin");
}

// Guards the overlay mode: the overlay "PlayerCamera" is made once over the main camera (whose position is
// kept for the scripts), is the sub camera the scripts get, and the reset pose goes to the main camera.
TEST_F(AdventureStageTest, OverlayModeMovesTheMainCamera) {
  camera_->GetTransform().SetPosition({1, 2, 3});
  stage_->AddCameraLayerNames("Character");
  stage_->AddCameraLayerNames("Character");
  EXPECT_EQ(stage_->m_CameraLayerNames.size(), 1u);
  stage_->SetUseSubCamera(true);
  ASSERT_NE(stage_->m_kPlayerCamera.Get(), nullptr);
  EXPECT_EQ(stage_->m_kPlayerCamera->GetGameObject().Name(), "PlayerCamera");
  ExpectNear(stage_->m_MainCameraOrginPos, {1, 2, 3}, "origin");
  EXPECT_EQ(stage_->GetSubCamera(), stage_->m_kPlayerCamera->Sub_Camera());
  SubCamera* overlay = stage_->m_kPlayerCamera.Get();
  stage_->SetUseSubCamera(true);
  EXPECT_EQ(stage_->m_kPlayerCamera.Get(), overlay);
  stage_->ResetCameraPos({1, 0, 0});
  ExpectNear(camera_->GetTransform().Position(), {3, 5.1f, -17.88f}, "main camera");
  ExpectNear(stage_->GetCameraPos(), {3, 5.1f, -17.88f}, "read back");
}

class AdventureCameraTest : public AdventureStageTest {
 protected:
  void SetUp() override {
    AdventureStageTest::SetUp();
    CreatePlayer();
    stage_->SetUseSubCamera(false);
    stage_->ResetCameraPos({0, 0, 0});
  }
  // The camera's x after each step of the player from x = `from` by `by`, `steps` times.
  std::vector<float> Walk(float from, float by, int steps) {
    std::vector<float> xs;
    for (int i = 0; i < steps; ++i) {
      PlacePlayer({from + by * static_cast<float>(i), 0, 0});
      Step();
      xs.push_back(camera_->GetTransform().Position().x);
    }
    return xs;
  }
};

// Guards the follow without limits: x and y follow the player, z stays at the reset's z.
TEST_F(AdventureCameraTest, FollowKeepsTheResetZ) {
  PlacePlayer({5, 0, 3});
  Step();
  Vector3 player = stage_->PlayerMoveObj->GetTransform().Position();  // the mesh sets its height
  Vector3 followed(7, player.y + 5.1f, -17.88f);
  ExpectNear(camera_->GetTransform().Position(), followed, "followed");
  stage_->SetUpdateCameraPosState(false);
  PlacePlayer({-5, 0, 3});
  Step();
  ExpectNear(camera_->GetTransform().Position(), followed, "follow off");
}

// Guards the edge hold: walking left, the camera follows until the left end comes into view, then holds at
// the first position that showed it; walking back it lets go as soon as the wanted position no longer shows
// the end. The stored limit points change nothing.
TEST_F(AdventureCameraTest, LeftLimitHoldsAndLetsGo) {
  stage_->SetCameraPosLeftLimitObj(Anchor("LeftEnd", {-30, 0, 0}));
  std::vector<float> left = Walk(0, -1, 26);
  size_t held = 0;
  while (held + 1 < left.size() && left[held + 1] != left[held]) ++held;
  ASSERT_GT(held, 5u);
  ASSERT_LT(held, 24u);
  for (size_t i = 0; i <= held; ++i) EXPECT_NEAR(left[i], 2.f - static_cast<float>(i), 1e-4f) << i;
  for (size_t i = held; i < left.size(); ++i) EXPECT_EQ(left[i], left[held]) << i;
  EXPECT_NEAR(stage_->m_LastOkCameraPos_Left.x, left[held], 1e-4f);

  float heldPlayerX = -static_cast<float>(held);
  std::vector<float> back = Walk(heldPlayerX, 1, 3);
  EXPECT_EQ(back[0], left[held]);
  EXPECT_NEAR(back[1], heldPlayerX + 3.f, 1e-4f);
  EXPECT_EQ(stage_->m_LastOkCameraPos_Left, Vector3(0.f));

  stage_->ResetLastOkCameraPos();
  stage_->SetCameraPosLimit({-1, 0, 0}, {1, 0, 0});
  stage_->SetCameraPosLeftLimit({-3, 0, 0});
  stage_->SetCameraPosRightLimit({3, 0, 0});
  EXPECT_EQ(Walk(0, -1, 26), left);
}

// Guards the order of the sides: while the left end holds, the right side is not looked at (its held
// position stays as it was).
TEST_F(AdventureCameraTest, LeftBeforeRight) {
  stage_->SetCameraPosRightLimitObj(Anchor("RightEnd", {5, 0, 0}));
  stage_->SetCameraPosLeftLimitObj(Anchor("LeftEnd", {-30, 0, 0}));
  Walk(0, 0, 2);
  EXPECT_NEAR(stage_->m_LastOkCameraPos_Right.x, 2.f, 1e-4f);
  EXPECT_NEAR(camera_->GetTransform().Position().x, 2.f, 1e-4f);
  Walk(-15, 0, 2);
  EXPECT_NEAR(camera_->GetTransform().Position().x, -13.f, 1e-4f);
  EXPECT_NEAR(stage_->m_LastOkCameraPos_Left.x, -13.f, 1e-4f);
  EXPECT_NEAR(stage_->m_LastOkCameraPos_Right.x, 2.f, 1e-4f);
}

class AdventureInputTest : public AdventureStageTest {
 protected:
  void SetUp() override {
    AdventureStageTest::SetUp();
    camera_->GetTransform().SetPosition({0, 0, -10});
    stage_->SetTapCallbackFunc([this](GameObject* o) { taps_.push_back(o->Name()); });
    stage_->SetPanLeftCallbackFunc([this](Vector2 start) { pans_.push_back(start); });
  }
  GameObject* Box(const char* name, Vector3 at) {
    GameObject* o = Anchor(name, at);
    o->AddComponent<engine::BoxCollider>();
    return o;
  }
  std::vector<std::string> taps_;
  std::vector<Vector2> pans_;
};

// Guards the tap's debounce: a tap inside it neither acts nor restarts it; a tap while CanClick is false does
// restart it; a tap reports every hit, nearest first.
TEST_F(AdventureInputTest, TapsAndTheSharedDebounce) {
  Box("far", {0, 0, 5});
  Box("near", {0, 0, 0});
  DelayLuaFun::SetNow();
  touch_.Tap(Centre());
  Steps(9);
  touch_.Tap(Centre());
  EXPECT_EQ(taps_, (std::vector<std::string>{"near", "far"}));

  Steps(15);
  stage_->CanClick = false;
  touch_.Tap(Centre());
  stage_->CanClick = true;
  Steps(6);
  touch_.Tap(Centre());
  EXPECT_EQ(taps_.size(), 2u);
  Steps(15);
  touch_.Tap(Centre());
  EXPECT_EQ(taps_.size(), 4u);
  EXPECT_EQ(stage_->LastRay().origin.z, camera_->nearClipPlane - 10.f);
}

// Guards the drag: past the threshold it reports its start (not the current point) on every update and the
// tap at its end does nothing; once the touch ends taps work again.
TEST_F(AdventureInputTest, DragReportsItsStartAndBlocksTaps) {
  Box("box", {0, 0, 0});
  touch_.Drag(Centre(), {2, 0}, 3);
  EXPECT_EQ(pans_, std::vector<Vector2>(3, Centre()));
  EXPECT_TRUE(taps_.empty());
  EXPECT_FALSE(stage_->IsPan());
  EXPECT_FALSE(stage_->BeginTouch());
  Steps(15);
  touch_.Tap(Centre());
  EXPECT_EQ(taps_, (std::vector<std::string>{"box"}));
  EXPECT_EQ(pans_.size(), 3u);
}

// Guards the recognisers' lifecycle: disabling the stage removes all three from the gesture manager (and
// releases the stage's characters); enabling makes them again in the order tap, pan, touch pad.
TEST_F(AdventureInputTest, DisableRemovesTheRecognizers) {
  CreatePlayer();
  stage_->DelayCallLuaFunction(5, [] {});
  auto count = [] { return Gestra::instance()->Recognizers().size(); };
  size_t before = count();
  stage_->SetEnabled(false);
  EXPECT_EQ(count(), before - 3);
  EXPECT_EQ(stage_->OwnPlayerMoveCtrl(), nullptr);
  EXPECT_TRUE(stage_->Dolls().empty());
  EXPECT_TRUE(stage_->StageTimers().Timers().empty());
  EXPECT_EQ(stage_->TapRecognizer(), nullptr);
  stage_->SetEnabled(true);
  const auto& all = Gestra::instance()->Recognizers();
  ASSERT_EQ(all.size(), before);
  EXPECT_EQ(all[all.size() - 3], stage_->TapRecognizer());
  EXPECT_EQ(all[all.size() - 2], stage_->PanRecognizer());
  EXPECT_EQ(all[all.size() - 1], stage_->TouchPadRecognizer());
}

// Guards a reset from inside a tap callback: the stage drops its recognizers while one of them is reporting,
// which must neither free it under its own feet nor leave it registered; enabling again starts afresh.
TEST_F(AdventureInputTest, ResetFromATapCallback) {
  Box("box", {0, 0, 0});
  int taps = 0;
  stage_->SetTapCallbackFunc([&](GameObject*) {
    ++taps;
    stage_->SetEnabled(false);
  });
  size_t before = Gestra::instance()->Recognizers().size();
  touch_.Tap(Centre());
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(Gestra::instance()->Recognizers().size(), before - 3);
  stage_->SetEnabled(true);
  Steps(15);
  touch_.Tap(Centre());
  EXPECT_EQ(taps, 2);
}

}  // namespace
