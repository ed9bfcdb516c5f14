#include "engine/anim/Animator.h"
#include "engine/world/Physics.h"
#include "engine/world/Renderer.h"
#include "maps/AreaEffectConfig.h"
#include "maps/GameTownSceneControl.h"
#include "maps/GameTownShaderControl.h"
#include "scene/HeadLookCamera.h"
#include "scene/HeadLookCameraConfigObj.h"
#include "tests/maps/TownFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr const char* kEffect = R"({"name": "Glow", "parameters": {"Start": false, "Stop": false},
  "states": [{"name": "Default"}, {"name": "On"}, {"name": "Off", "length": 0.5}],
  "transitions": [{"from": "Default", "to": "On", "when": {"Start": true}},
                  {"from": "On", "to": "Off", "when": {"Stop": true}},
                  {"from": "Off", "to": "Default", "exitTime": true}]})";

class TownSequencesTest : public testing_support::TownFixture {
 protected:
  void SetUp() override {
    TownFixture::SetUp();
    BuildTown();
    SetCallbacks();
    CreateOwn();
  }
  engine::Collider* Trigger(const char* path) { return Find(path)->GetComponent<engine::Collider>(); }
  int TargetLevel() { return town_->SceneCamera()->NowTargetConfig()->m_Level; }
  engine::Animator* Door() { return Find("HomeDoor")->GetComponent<engine::Animator>(); }
  engine::Animator* Rig() { return Find("CameraRig")->GetComponent<engine::Animator>(); }
  // An area trigger with an effect of `delay` seconds each way and the given camera type.
  AreaEffectConfigObj* EffectArea(const char* type, std::shared_ptr<AreaEffectConfig>& config, float delay) {
    nlohmann::json d = {{"name", "AF_Glow"},
                        {"components",
                         {{{"type", "BoxCollider"}, {"isTrigger", true}},
                          {{"type", "HeadLookCameraConfigObj"}, {"config", {{"type", type}}}},
                          {{"type", "Animator"}, {"controller", nlohmann::json::parse(kEffect)}}}}};
    GameObject* area = engine::SceneFile::BuildObject(E(), d, nullptr);
    config = std::make_shared<AreaEffectConfig>();
    config->m_EffectAnimator = area->GetComponent<engine::Animator>();
    config->m_StartDelayTime = config->m_StopDelayTime = delay;
    auto* holder = area->AddComponent<AreaEffectConfigObj>();
    holder->SetConfigs({nullptr, config});
    return holder;
  }
};

// Guards the area settings: nested areas of levels 1 and 3 give the level-3 setting, leaving it gives the
// level-1 setting, leaving both the player's own.
TEST_F(TownSequencesTest, NestedAreasWindAndUnwind) {
  int own = TargetLevel();
  town_->OnEnterAreaFunc(Trigger("SceneObjs/AF_root/AF_Arena"));
  EXPECT_EQ(TargetLevel(), 1);
  town_->OnEnterAreaFunc(Trigger("SceneObjs/AF_root/AF_Island"));
  EXPECT_EQ(TargetLevel(), 3);
  town_->OnEnterAreaFunc(Trigger("SceneObjs/AF_root/AF_Arena"));  // listed once
  EXPECT_EQ(town_->AreaConfigs().size(), 2u);
  town_->OnExitAreaFunc(Trigger("SceneObjs/AF_root/AF_Island"));
  EXPECT_EQ(TargetLevel(), 1);
  town_->OnExitAreaFunc(Trigger("SceneObjs/AF_root/AF_Arena"));
  EXPECT_TRUE(town_->AreaConfigs().empty());
  EXPECT_EQ(TargetLevel(), own);
  EXPECT_EQ(town_->SceneCamera()->NowTargetConfig(), town_->SceneCamera()->PlayerHolder()->m_Config);
}

// Guards the area effects: started after the start delay from entering, stopped after the stop delay from
// leaving, the stop switch cleared once the animation is back in "Default"; a point-type trigger stops the
// enter handling, so its effect never starts; the holder names its configs after itself.
TEST_F(TownSequencesTest, AreaEffectsStartAndStop) {
  std::shared_ptr<AreaEffectConfig> config;
  AreaEffectConfigObj* holder = EffectArea("Area", config, 0.2f);
  EXPECT_EQ(config->m_Name, "AF_Glow_1");
  engine::Animator* glow = config->m_EffectAnimator.Get();
  auto* collider = holder->GetGameObject().GetComponent<engine::Collider>();
  town_->OnEnterAreaFunc(collider);
  Steps(6);
  EXPECT_FALSE(glow->GetBool("Start"));
  Steps(12);
  EXPECT_EQ(glow->CurrentStateName(), "On");
  town_->OnExitAreaFunc(collider);
  EXPECT_TRUE(town_->AreaEffects().empty());
  Steps(14);
  EXPECT_FALSE(glow->GetBool("Start"));
  EXPECT_TRUE(glow->GetBool("Stop"));
  EXPECT_EQ(glow->CurrentStateName(), "Off");
  Steps(36);
  EXPECT_EQ(glow->CurrentStateName(), "Default");
  EXPECT_FALSE(glow->GetBool("Stop"));

  std::shared_ptr<AreaEffectConfig> point;
  AreaEffectConfigObj* pointHolder = EffectArea("Point", point, 0.f);
  town_->OnEnterAreaFunc(pointHolder->GetGameObject().GetComponent<engine::Collider>());
  Steps(6);
  EXPECT_FALSE(point->m_EffectAnimator->GetBool("Start"));
  EXPECT_TRUE(town_->AreaEffects().empty());
}

// Guards a config with an empty stop name: its stop switch is never set and never cleared.
TEST_F(TownSequencesTest, AnEmptyStopNameIsNeverSet) {
  std::shared_ptr<AreaEffectConfig> config;
  EffectArea("Area", config, 0.f);
  config->m_StopParam = "";
  config->StartEffect();
  Step();
  config->StopEffect();
  EXPECT_FALSE(config->m_EffectAnimator->GetBool("Start"));
  EXPECT_FALSE(config->m_EffectAnimator->GetBool("Stop"));
  config->m_EffectAnimator->SetBool("Stop", true);
  Steps(30);
  EXPECT_TRUE(config->m_EffectAnimator->GetBool("Stop"));
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "has no parameter"), 0);
}

// Guards stops at targets: a point whose holder asks for it becomes the camera's point setting; with the flag
// cleared the setting stays; both report the stop-move callback; the ground effect goes either way.
TEST_F(TownSequencesTest, StopsAtPointsSetTheirCamera) {
  GameObject* arena = Find("SceneObjs/PF_root/PF_Arena");
  town_->SetSceneObjHeadLookCameraTarget(SceneObjEnum::PF_Arena, false);
  auto before = town_->SceneCamera()->NowTargetConfig();
  town_->CreateGroundEffect({0, 0, 0});
  town_->OnStopMoveFunc(town_->OwnPlayerMoveCtrl(), {0, 0, 0}, arena);
  EXPECT_EQ(town_->SceneCamera()->NowTargetConfig(), before);
  EXPECT_FALSE(town_->GroundEffect());
  town_->SetSceneObjHeadLookCameraTarget(SceneObjEnum::PF_Arena, true);
  town_->OnStopMoveFunc(town_->OwnPlayerMoveCtrl(), {0, 0, 0}, arena);
  EXPECT_EQ(town_->SceneCamera()->NowTargetConfig(), arena->GetComponent<HeadLookCameraConfigObj>()->m_Config);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"stop PF_Arena", "stop PF_Arena"}));
  town_->OnStopMoveFunc(town_->OwnPlayerMoveCtrl(), {0, 0, 0}, nullptr);  // no target: no report
  EXPECT_TRUE(Calls().empty());
}

// Guards the door: it opens only from "Default" (an open while open does nothing), closes from "DoorOpen",
// and its switches are cleared by the home step.
TEST_F(TownSequencesTest, TheDoorOpensFromDefaultOnly) {
  town_->PlayHomeAni_Open();
  EXPECT_TRUE(Door()->GetBool("DoorOpen"));
  Steps(3);
  EXPECT_EQ(Door()->CurrentStateName(), "DoorOpen");
  Steps(40);  // past the state's 0.5 s: the opening ends
  EXPECT_FALSE(Door()->GetBool("DoorOpen"));
  town_->PlayHomeAni_Open();
  EXPECT_FALSE(Door()->GetBool("DoorOpen"));
  town_->PlayHomeAni_Close();
  EXPECT_TRUE(Door()->GetBool("DoorClose"));
  Steps(60);
  EXPECT_EQ(Door()->CurrentStateName(), "Default");
  EXPECT_FALSE(Door()->GetBool("DoorClose"));
}

// Guards the leave-home sequence: clicks off and the door's obstacle off at once, the walk out of the door
// and clicks back after 1 s, the joystick and the obstacle back 2.5 s later, and one completion at the end of
// "Camera_03"; a walk meanwhile neither moves the camera nor reports a stop.
TEST_F(TownSequencesTest, LeavingHomeRunsOnItsTimes) {
  int completions = 0;
  town_->EnterTownWithLeaveHomeAni([&] { ++completions; });
  EXPECT_FALSE(town_->CanClick);
  EXPECT_FALSE(town_->DoorObstacle()->ActiveSelf());
  EXPECT_TRUE(town_->TryCameraAniPlay());
  Step();
  EXPECT_EQ(Rig()->CurrentStateName(), "Camera_03");
  Step();  // the town sees the state in its next step
  EXPECT_TRUE(town_->IsCameraAniPlay());
  Steps(56);  // 0.95 s in
  EXPECT_FALSE(town_->IsLeaveHomeAniPlay());
  Steps(6);
  EXPECT_TRUE(town_->IsLeaveHomeAniPlay());
  EXPECT_TRUE(town_->CanClick);
  EXPECT_FALSE(town_->OwnPlayerMoveCtrl()->IsJoyStickMode);
  Steps(150);  // 3.55 s in
  EXPECT_TRUE(town_->OwnPlayerMoveCtrl()->IsJoyStickMode);
  EXPECT_TRUE(town_->DoorObstacle()->ActiveSelf());
  EXPECT_FALSE(Rig()->Enabled());
  EXPECT_EQ(completions, 0);
  Steps(30);  // past the end of "Camera_03" (4 s)
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(town_->IsCameraAniPlay());
  Steps(120);
  EXPECT_EQ(completions, 1);
  for (const std::string& call : Calls()) EXPECT_EQ(call.rfind("stop", 0), std::string::npos) << call;
}

// Guards the first visit: the camera flight of "Camera_02" chains into the leave-home sequence with its
// own controller, and the completion comes once, at the end of "Camera_03".
TEST_F(TownSequencesTest, TheFirstVisitChainsIntoLeavingHome) {
  int completions = 0;
  town_->EnterTownWithFirstEnterTownAni([&] { ++completions; });
  EXPECT_FALSE(town_->CanClick);
  Step();
  EXPECT_EQ(Rig()->CurrentStateName(), "Camera_02");
  Steps(125);  // 2 s flight
  EXPECT_EQ(Rig()->runtimeAnimatorController()->name, "LeaveHome");
  Step();
  EXPECT_EQ(Rig()->CurrentStateName(), "Camera_03");
  Steps(270);
  EXPECT_EQ(completions, 1);
}

// Guards going home: the stopping distance stays 0, the pet walks to its spot and the completion comes
// after the given seconds with the door closing.
TEST_F(TownSequencesTest, GoingHomeLeavesStoppingDistanceZero) {
  town_->CreatePet("Mossling", 100, 7, {0, 0, 4}, false);
  Arrive();
  town_->EnterTownWithNoAni();
  EXPECT_EQ(town_->FindPet(7)->PetTarget(), town_->OwnPlayerObj());
  Steps(60);
  int completions = 0;
  town_->TryPlayGoHome(2.f, [&] { ++completions; });
  EXPECT_FLOAT_EQ(town_->OwnPlayerMoveCtrl()->StoppingDistance(), 0.f);
  EXPECT_FALSE(town_->FindPet(7)->PetTarget());
  EXPECT_TRUE(town_->IsGoHomeAniPlay());
  Steps(125);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(town_->IsGoHomeAniPlay());
  EXPECT_TRUE(Door()->GetBool("DoorClose") || Door()->CurrentStateName() != "DoorOpen");
  EXPECT_FLOAT_EQ(town_->OwnPlayerMoveCtrl()->StoppingDistance(), 0.f);
}

// Guards the holograms: only active renderers whose names hold "Body"; adding twice and removing once
// leaves one; the town's twin removes "MAT_Town_01" instead.
TEST_F(TownSequencesTest, HologramsGoOnAndOff) {
  GameObject* statue = E().CreateObject("Statue");
  auto* body = E().CreateObject("Statue_Body", statue)->AddComponent<engine::MeshRenderer>();
  body->materials = {std::make_shared<engine::Material>("stone")};
  GameObject* hidden = E().CreateObject("Cape_Body", statue);
  auto* cape = hidden->AddComponent<engine::MeshRenderer>();
  hidden->SetActive(false);
  auto* base = E().CreateObject("Base", statue)->AddComponent<engine::MeshRenderer>();
  auto* shader = E().CreateObject("Shader")->AddComponent<GameTownShaderControl>();
  EXPECT_EQ(GameTownShaderControl::GetInst(), shader);
  shader->hologramMat = std::make_shared<engine::Material>("MAT_Hologram");
  shader->AddHologramMaterial(statue);
  shader->AddHologramMaterial(statue);
  shader->RemoveHologramMaterial(statue);
  ASSERT_EQ(body->materials.size(), 2u);
  EXPECT_EQ(body->materials[1]->name, "MAT_Hologram");
  EXPECT_TRUE(cape->materials.empty());
  EXPECT_TRUE(base->materials.empty());
  shader->AddHologramMaterial(nullptr);

  body->materials.push_back(std::make_shared<engine::Material>("MAT_Town_01"));
  town_->AddHologramMaterial(statue);  // its own "MAT_Hologram"
  town_->RemoveHologramMaterial(statue);
  ASSERT_EQ(body->materials.size(), 3u);
  EXPECT_EQ(body->materials[2]->name, "MAT_Hologram");
}

}  // namespace
