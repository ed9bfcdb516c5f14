#include "battle/OrvoBattleFormation.h"
#include "battle/commands/EvolutionMaterial.h"
#include "battle/commands/OrvoCmtAudio.h"
#include "battle/commands/OrvoCmtMove.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/math/Rotations.h"
#include "engine/world/Renderer.h"
#include "frame/AppFacade.h"
#include "frame/ManagerName.h"
#include "services/AudioManager.h"
#include "services/ConfigSource.h"
#include "tests/battle/TimelineFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToneClip.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testing_support::TimelineFixture;

float Yaw(const engine::Quaternion& q) { return engine::math::EulerAngles(q).y; }

class ActorCommandsTest : public TimelineFixture {
 protected:
  ActorCommandsTest() {
    owner_ = MakeActor("Mossling", {0, 0, 0}, 1, 1);
    target_ = MakeActor("Brambler", {0, 0, 10}, 2, 1);
  }
  ~ActorCommandsTest() override {
    OrvoBattleFormation::m_kFormationPos.clear();
    OrvoBattleFormation::PlayerForce = 0;
  }

  // One command in a timeline of 30 frames, played; the command is returned.
  template <class C>
  C* PlayOne(const std::string& type, const std::string& fields) {
    AddTimeline("Skill_" + type + std::to_string(templates_.size()), R"("Length": 30)",
                "{\"type\": \"" + type + "\", " + fields + "}");
    OrvoCmtTimeLineCtrl* ctrl = Play(templates_.back()->Name());
    return ctrl ? ctrl->GetGameObject().GetComponent<C>() : nullptr;
  }
  engine::Vector3 OwnerPos() const { return owner_->GetTransform().Position(); }
};

// Guards the share of a move: linear without acceleration, slow start for 2, fast start for 0.5, the end
// from D on (also for D = 0).
TEST(MoveShareTest, EasesByTheExponent) {
  EXPECT_FLOAT_EQ(MoveShare(0.5f, 1, 0), 0.5f);
  EXPECT_FLOAT_EQ(MoveShare(0.5f, 1, 2), 0.25f);
  EXPECT_NEAR(MoveShare(0.25f, 1, 0.5f), 0.5f, 1e-6f);
  EXPECT_EQ(MoveShare(1, 1, 2), 1.f);
  EXPECT_EQ(MoveShare(0, 0, 0), 1.f);
}

// Guards the envelopes, including B with ThirdTime 0, which gives the origin at and after D and never NaN.
TEST(EnvelopeTest, SharesOfTheWay) {
  EXPECT_EQ(cmt::EnvelopeA(0.1f, 1, 0.2f, 0.2f), 0.5f);
  EXPECT_EQ(cmt::EnvelopeA(0.5f, 1, 0.2f, 0.2f), 1.f);
  EXPECT_NEAR(*cmt::EnvelopeA(0.9f, 1, 0.2f, 0.2f), 0.5f, 1e-5f);
  EXPECT_FALSE(cmt::EnvelopeA(0.f, 1, 0, 0));  // FirstTime 0 writes nothing at the start
  EXPECT_NEAR(cmt::EnvelopeB(0.1f, 1, 0.2f, 0), 0.5f, 1e-6f);
  EXPECT_EQ(cmt::EnvelopeB(0.99f, 1, 0.2f, 0), 1.f);
  for (float t : {1.f, 1.5f}) {
    float share = cmt::EnvelopeB(t, 1, 0.2f, 0);
    EXPECT_FALSE(std::isnan(share));
    EXPECT_EQ(share, 0.f);
  }
  EXPECT_NEAR(cmt::EnvelopeB(0.95f, 1, 0.2f, 0.1f), 0.5f, 1e-5f);
  EXPECT_NEAR(*cmt::EnvelopeC(0.5f, 1, 0.2f, 0.2f), 0.5f, 1e-6f);
  EXPECT_FALSE(cmt::EnvelopeC(0.1f, 1, 0.2f, 0.2f));
  EXPECT_FALSE(cmt::EnvelopeC(0.9f, 1, 0.2f, 0.2f));
}

// Guards the end of a move by its kind, fixed when the timeline starts: beside the owner, in front of the
// target facing the owner, at the target's formation centre (x and z mirrored for an enemy-force owner,
// never y), and in front of the target along its own facing.
TEST_F(ActorCommandsTest, MoveEndsByItsKind) {
  target_->GetTransform().SetRotation(engine::math::Euler({0, 90, 0}));
  OrvoBattleFormation::SetFormationPos(2, 1, 4, 0, 10);
  OrvoBattleFormation::SetFormationPos(2, 2, 6, 0, 10);
  OrvoBattleFormation::PlayerForce = 2;
  const std::vector<std::pair<int, engine::Vector3>> cases = {
      {0, {1, 2, 3}}, {1, {-1, 2, 7}}, {2, {4, 2, 7}}, {3, {3, 2, 9}}};
  for (auto [kind, end] : cases) {
    auto* move = PlayOne<OrvoCmtMove>(
        "OrvoCmtMove", "\"PosType\": " + std::to_string(kind) + ", \"OffsetPos\": [1, 2, 3], \"End\": 0.5");
    ASSERT_NE(move, nullptr);
    EXPECT_NEAR(glm::distance(move->m_kEndPos, end), 0, 1e-4f) << kind;
    EXPECT_EQ(move->m_kStartPos, OwnerPos());
    move->GetGameObject().GetComponent<OrvoCmtTimeLineCtrl>()->Stop(true);
    owner_->GetTransform().SetPosition({0, 0, 0});
  }
}

// Guards the course of a move and a return: linear halfway at half the window, eased with acceleration 2,
// placed at the end when stopped, frozen while the battle is paused, and back to the start by the return.
TEST_F(ActorCommandsTest, MoveAndReturnFollowTheClock) {
  AddTimeline("Skill_Dash", R"("Length": 30)",
              R"({"type": "OrvoCmtMove", "PosType": 1, "OffsetPos": [0, 0, 2], "Start": 0, "End": 0.5},
                 {"type": "OrvoCmtMove", "PosType": 1, "OffsetPos": [0, 0, 2], "Start": 0, "End": 0.5,
                  "Acceleration": 2},
                 {"type": "OrvoCmtReturn", "Start": 0.5, "End": 1})");
  OrvoCmtTimeLineCtrl* ctrl = Play("Skill_Dash");
  auto moves = ctrl->GetGameObject().GetComponents<OrvoCmtMove>();
  moves[1]->SetEnabled(false);  // the eased move is sampled by hand below
  Steps(16);                    // the last write used the clock at 15 frames: a quarter second
  EXPECT_NEAR(OwnerPos().z, 4, 1e-3f);
  OrvoBattleEngine::Pause(true);
  Steps(10);
  EXPECT_NEAR(OwnerPos().z, 4, 1e-3f);
  OrvoBattleEngine::Pause(false);
  Steps(14);
  EXPECT_NEAR(OwnerPos().z, 8, 1e-3f);
  Steps(18);  // the return has run about a quarter second
  EXPECT_GT(OwnerPos().z, 3.f);
  EXPECT_LT(OwnerPos().z, 5.f);
  Steps(40);
  EXPECT_FALSE(ctrl->IsPlaying());
  EXPECT_NEAR(OwnerPos().z, 0, 1e-4f);
  EXPECT_FLOAT_EQ(MoveShare(0.25f, 0.5f, moves[1]->Acceleration), 0.25f);
}

// Guards the turns: a spin of 180 degrees a second turns the owner 30 degrees in 10 frames and back at
// its end; a turn toward the target ramps over FirstTime, holds, and with ThirdTime 0 snaps back to the
// origin at its stop.
TEST_F(ActorCommandsTest, RotateAndTurnTo) {
  AddTimeline("Skill_Spin", R"("Length": 30)",
              R"({"type": "OrvoCmtRotate", "RotateSpeed": 180, "Acceleration": 0, "Start": 0, "End": 0.5})");
  Play("Skill_Spin");
  Steps(10);
  EXPECT_NEAR(Yaw(owner_->GetTransform().Rotation()), 30, 0.01f);
  Steps(30);
  EXPECT_NEAR(Yaw(owner_->GetTransform().Rotation()), 0, 0.01f);

  target_->GetTransform().SetPosition({10, 0, 0});
  AddTimeline("Skill_Face", R"("Length": 30)",
              R"({"type": "OrvoCmtTurnTo", "FirstTime": 0.2, "ThirdTime": 0, "Start": 0, "End": 0.5})");
  Play("Skill_Face");
  Steps(7);  // the last write used the clock at 0.1 s: half the ramp
  EXPECT_NEAR(Yaw(owner_->GetTransform().Rotation()), 45, 0.01f);
  Steps(10);
  EXPECT_NEAR(Yaw(owner_->GetTransform().Rotation()), 90, 0.01f);
  Steps(20);
  EXPECT_NEAR(Yaw(owner_->GetTransform().Rotation()), 0, 0.01f);
}

// Guards the animation commands: HURT is cut before the skill clip plays; SHOW2 with FadeToNone is stopped
// at the end; a held IDLE pauses the owner's clips and resumes them.
TEST_F(ActorCommandsTest, AnimationCommands) {
  owner_->Hurt();
  ASSERT_TRUE(owner_->IsPlayingAnim(AnimType::HURT));
  AddTimeline("Skill_Show", R"("Length": 30)",
              R"({"type": "OrvoCmtAnimation", "m_Anim": 28, "FadeToNone": true, "Start": 0, "End": 0.2},
                 {"type": "OrvoCmtPauseAnimation", "Start": 0.3, "End": 0.5})");
  Play("Skill_Show");
  EXPECT_FALSE(owner_->IsPlayingAnim(AnimType::HURT));
  EXPECT_TRUE(owner_->IsPlayingAnim(AnimType::SHOW2));
  Passes(6);
  EXPECT_FALSE(owner_->IsPlayingAnim(AnimType::SHOW2));
  Passes(4);
  engine::AnimationState* idle =
      owner_->GetGameObject().GetComponent<engine::Animation>()->GetState("Ani_Mossling_Idle_01");
  EXPECT_EQ(idle->speed, 0.f);
  Passes(6);
  EXPECT_EQ(idle->speed, 1.f);
}

// Guards the evolution look: the meshes take the evolution material with the start value, the property
// ramps between FirstTime and the last ThirdTime seconds, and at the end the value is the end value and
// the normal material is back.
TEST_F(ActorCommandsTest, EvolutionMaterialRampsAndRestores) {
  engine::GameObject* body = owner_->GetGameObject().FindChild("Body");
  auto* mesh = body->AddComponent<engine::SkinnedMeshRenderer>();
  auto normal = std::make_shared<engine::Material>("skin", "Toon");
  mesh->materials = {normal};
  auto* look = body->AddComponent<EvolutionMaterial>();
  look->Normal = normal;
  look->Evolution = std::make_shared<engine::Material>("evolve", "Toon");
  AddTimeline("Skill_Evolve", R"("Length": 30)",
              R"({"type": "OrvoCmtEvolutionMaterial", "ShaderProperty": "_Glow", "StartValue": 0,
                  "EndValue": 1, "FirstTime": 0.2, "ThirdTime": 0.2, "Start": 0, "End": 1})");
  Play("Skill_Evolve");
  EXPECT_EQ(mesh->material(), look->Evolution.get());
  EXPECT_EQ(look->Evolution->GetFloat("_Glow", -1), 0.f);
  Steps(31);
  EXPECT_NEAR(look->Evolution->GetFloat("_Glow"), 0.5f, 1e-4f);
  Passes(20);
  EXPECT_EQ(mesh->material(), normal.get());
  EXPECT_EQ(look->Evolution->GetFloat("_Glow"), 1.f);
}

// Guards the sound command: a skill sound plays at the owner; a looping one stops at the command's end,
// one that does not loop plays on unless the timeline is stopped with force; a pause holds the source;
// a voice without a clip plays nothing.
TEST_F(ActorCommandsTest, AudioLoopsStopAtTheEnd) {
  testing_support::TempDir dir;
  engine::AudioOptions options;
  options.outFile = dir.File("mix.wav");
  engine::AudioSystem system(E(), options);
  ConfigSource::SetLoaders(ConfigSource::FromMemory({{"ui/AudioConfig", R"({"id": [9], "content": [[]]})"}}), nullptr);
  AppFacade::Instance().AddManager<AudioManager>(ManagerName::AudioMgr);
  auto* audio = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr);
  ASSERT_TRUE(audio->Init());
  audio->SetSEVolume(1);
  AddTimeline("Skill_Sound", R"("Length": 30)",
              R"({"type": "OrvoCmtAudio", "IsLoop": true, "Start": 0, "End": 0.2},
                 {"type": "OrvoCmtAudio", "IsLoop": false, "Start": 0, "End": 0.2},
                 {"type": "OrvoCmtAudio", "Voice": 6, "Start": 0, "End": 0.2})");
  OrvoCmtTimeLineCtrl* ctrl = Play("Skill_Sound", PlayTimeLineMode::DUNGEON_MODE);
  auto sounds = ctrl->GetGameObject().GetComponents<OrvoCmtAudio>();
  sounds[0]->Audio = testing_support::ToneClip("skill_loop", 5);
  sounds[1]->Audio = testing_support::ToneClip("skill_once", 5);
  Passes(1);
  engine::AudioSource* loop = sounds[0]->_audioSrc.Get();
  engine::AudioSource* once = sounds[1]->_audioSrc.Get();
  ASSERT_TRUE(loop && once);
  EXPECT_TRUE(loop->IsPlaying());
  EXPECT_EQ(sounds[2]->_audioSrc.Get(), nullptr);
  EXPECT_FALSE(sounds[2]->IsPlaying());
  OrvoBattleEngine::Pause(true);
  EXPECT_FALSE(loop->IsPlaying());
  OrvoBattleEngine::Pause(false);
  EXPECT_TRUE(loop->IsPlaying());
  Passes(6);
  EXPECT_FALSE(loop->IsPlaying());
  EXPECT_TRUE(once->IsPlaying());

  ctrl->Stop();
  ctrl = Play("Skill_Sound", PlayTimeLineMode::DUNGEON_MODE);
  Passes(1);
  once = sounds[1]->_audioSrc.Get();
  ASSERT_NE(once, nullptr);
  ctrl->Stop(true);
  EXPECT_FALSE(once->IsPlaying());
  ConfigSource::SetLoaders(nullptr, nullptr);
}

}  // namespace
