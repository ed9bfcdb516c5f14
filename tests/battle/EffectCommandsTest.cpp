#include "battle/OrvoBattleFormation.h"
#include "battle/commands/OrvoCmtEffectOnNode.h"
#include "battle/commands/OrvoCmtEffectOnPos.h"
#include "battle/commands/OrvoCmtTrack.h"
#include "battle/commands/OrvoCmtUIEffect.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/world/Renderer.h"
#include "tests/battle/TimelineFixture.h"

#include <gtest/gtest.h>

namespace {

using testing_support::TimelineFixture;

constexpr const char* kSpark = R"({"name": "FX_Spark", "components": [
    {"type": "ParticleSystem"}, {"type": "TrailRenderer", "time": 0.3}, {"type": "MeshRenderer"}]})";

class EffectCommandsTest : public TimelineFixture {
 protected:
  EffectCommandsTest() {
    owner_ = MakeActor("Mossling", {0, 0, 0}, 1, 1);
    target_ = MakeActor("Brambler", {0, 0, 10}, 2, 1);
    AddEffect("FX_Spark", kSpark);
  }
  ~EffectCommandsTest() override {
    OrvoBattleFormation::m_kFormationPos.clear();
    OrvoBattleFormation::SceneCenter = engine::Vector3(0.f);
  }

  // One command in a timeline of 30 frames, played (in DUNGEON_MODE: its first step at the next pass).
  template <class C>
  C* PlayOne(const std::string& type, const std::string& fields) {
    AddTimeline("Skill_" + type + std::to_string(templates_.size()), R"("Length": 30)",
                "{\"type\": \"" + type + "\", \"Prefab\": \"FX_Spark\", " + fields + "}");
    OrvoCmtTimeLineCtrl* ctrl = Play(templates_.back()->Name(), PlayTimeLineMode::DUNGEON_MODE);
    Passes(1);
    return ctrl ? ctrl->GetGameObject().GetComponent<C>() : nullptr;
  }
  static engine::GameObject* Object(GameBase::PoolCtrl* effect) { return effect ? &effect->GetGameObject() : nullptr; }
};

// Guards the effect pools: each command instance has a pool of its own under "SkillRoot" named after the
// template and the command's instance id (two instances of one timeline have two), cleared when the
// timeline instance goes; the template list names the effect.
TEST_F(EffectCommandsTest, EachCommandHasItsOwnPool) {
  AddTimeline("Skill_Pools", R"("Length": 30)", R"({"type": "OrvoCmtEffectOnPos", "Prefab": "FX_Spark"})");
  OrvoCmtTimeLineCtrl* first = Play("Skill_Pools");
  OrvoCmtTimeLineCtrl* second = Play("Skill_Pools");
  auto* a = first->GetGameObject().GetComponent<OrvoCmtEffectOnPos>();
  auto* b = second->GetGameObject().GetComponent<OrvoCmtEffectOnPos>();
  const std::string poolA = "FX_Spark" + std::to_string(a->InstanceId());
  const std::string poolB = "FX_Spark" + std::to_string(b->InstanceId());
  EXPECT_NE(poolA, poolB);
  ASSERT_TRUE(Pools().CheckPoolExist(poolA) && Pools().CheckPoolExist(poolB));
  EXPECT_EQ(Pools().GetPool(poolA)->Parent(), OrvoBattleEngine::GetSkillRoot());
  EXPECT_EQ(first->GetTimelineSubPrefabList(), std::vector<std::string>{"FX_Spark"});
  E().DestroyImmediate(&second->GetGameObject());
  EXPECT_FALSE(Pools().CheckPoolExist(poolB));
  EXPECT_TRUE(Pools().CheckPoolExist(poolA));
}

// Guards the effect on a socket: on the target's socket, facing the actor, scaled as the owner; shown
// 1000 higher on a hidden target when not following, kept on the socket when following; frozen while the
// battle is paused (each trail's own time back at the resume); released after its delay at the end.
TEST_F(EffectCommandsTest, EffectOnNodeSitsOnTheSocket) {
  owner_->GetTransform().SetLocalScale({2, 2, 2});
  target_->Show(false);
  auto* loose = PlayOne<OrvoCmtEffectOnNode>(
      "OrvoCmtEffectOnNode", R"("EffectTarget": 1, "EffectNode": 1, "DelayReleaseTime": 0.5, "End": 0.2)");
  engine::GameObject* effect = Object(loose->m_kEffectPoolCtrl.Get());
  ASSERT_NE(effect, nullptr);
  engine::Vector3 socket = target_->GetRoot(RootType::BODY)->GetTransform().Position();
  EXPECT_EQ(effect->GetTransform().Position(), socket + engine::Vector3(0, 1000, 0));
  EXPECT_EQ(effect->GetTransform().LocalScale(), engine::Vector3(2, 2, 2));

  auto* follow = PlayOne<OrvoCmtEffectOnNode>(
      "OrvoCmtEffectOnNode", R"("EffectTarget": 1, "EffectNode": 1, "IsFollow": true, "IsResetRot": true)");
  engine::GameObject* followed = Object(follow->m_kEffectPoolCtrl.Get());
  ASSERT_NE(followed, nullptr);
  EXPECT_EQ(followed->Parent(), target_->GetRoot(RootType::BODY));
  EXPECT_EQ(followed->GetTransform().Position(), socket);
  EXPECT_EQ(followed->GetTransform().LocalRotation(), engine::math::Identity());

  OrvoBattleEngine::Pause(true);
  auto* trail = effect->GetComponent<engine::TrailRenderer>();
  EXPECT_EQ(trail->time, 1000000.f);
  EXPECT_EQ(effect->GetComponent<engine::ParticleSystem>()->playbackSpeed, 0.f);
  OrvoBattleEngine::Pause(false);
  EXPECT_FLOAT_EQ(trail->time, 0.3f);
  EXPECT_TRUE(loose->m_kPauseTrailMap.empty());

  Passes(5);  // the end at frame 6
  EXPECT_EQ(loose->m_kEffectPoolCtrl.Get(), nullptr);
  EXPECT_TRUE(effect->ActiveSelf());
  EXPECT_FALSE(effect->GetComponent<engine::ParticleSystem>()->isEmitting());
  Steps(31);
  EXPECT_FALSE(effect->ActiveSelf());
}

// Guards the effect at a formation point: at the point of its kind, with unit scale when not scaled, and
// given back at once by a forced stop.
TEST_F(EffectCommandsTest, EffectOnPosStandsOnTheFormation) {
  owner_->GetTransform().SetLocalScale({2, 2, 2});
  OrvoBattleFormation::SetFormationPos(1, 1, 1, 0, 0);
  OrvoBattleFormation::SetFormationPos(1, 2, 3, 0, 0);
  OrvoBattleFormation::SetFormationPos(2, 1, 5, 0, 10);
  OrvoBattleFormation::SceneCenter = {0, 0, 5};
  const std::vector<std::pair<int, engine::Vector3>> cases = {{0, {1, 0, 0}},  {1, {2, 0, 0}},  {2, {2, 0, 0}},
                                                              {3, {5, 0, 10}}, {5, {5, 0, 10}}, {6, {0, 0, 5}}};
  for (auto [kind, at] : cases) {
    auto* command = PlayOne<OrvoCmtEffectOnPos>("OrvoCmtEffectOnPos",
                                                "\"PosType\": " + std::to_string(kind) + ", \"IsScale\": false");
    engine::GameObject* effect = Object(command->m_kEffectPoolCtrl.Get());
    ASSERT_NE(effect, nullptr) << kind;
    EXPECT_EQ(effect->GetTransform().Position(), at) << kind;
    EXPECT_EQ(effect->GetTransform().LocalScale(), engine::Vector3(1.f));
    command->GetGameObject().GetComponent<OrvoCmtTimeLineCtrl>()->Stop(true);
    EXPECT_FALSE(effect->ActiveSelf());
  }
}

// Guards the projectile: from the owner's socket toward the target's, landing where the target's socket was
// at the flight's first tick; a beam is stretched to the distance / 10 and coinciding sockets leave the
// rotation the effect was spawned with.
TEST_F(EffectCommandsTest, TrackFliesAndStretches) {
  auto* track = PlayOne<OrvoCmtTrack>("OrvoCmtTrack", R"("Mode": 0, "SelfNode": 1, "TargetNode": 1, "End": 0.5)");
  engine::GameObject* effect = track->m_kEffectObj.Get();
  ASSERT_NE(effect, nullptr);
  engine::Vector3 socket = target_->GetRoot(RootType::BODY)->GetTransform().Position();
  EXPECT_EQ(effect->GetTransform().Position(), owner_->GetRoot(RootType::BODY)->GetTransform().Position());
  EXPECT_NEAR(engine::math::EulerAngles(effect->GetTransform().Rotation()).y, 0, 0.01f);
  Step();
  target_->GetTransform().SetPosition({0, 0, 20});
  Steps(30);
  EXPECT_NEAR(glm::distance(effect->GetTransform().Position(), socket), 0, 1e-3f);

  auto* beam = PlayOne<OrvoCmtTrack>("OrvoCmtTrack", R"("Mode": 3, "End": 0.5)");
  EXPECT_NEAR(beam->m_kEffectObj->GetTransform().LocalScale().z, 2.f, 1e-5f);

  target_->GetTransform().SetPosition({0, 0, 0});
  auto* still = PlayOne<OrvoCmtTrack>("OrvoCmtTrack", R"("Mode": 3, "End": 0.5)");
  EXPECT_EQ(still->m_kEffectObj->GetTransform().Rotation(), engine::math::Identity());  // as spawned
}

// Guards the effect in the battle screen: without the effect node an error and no effect; with it the
// effect sits at the node and goes back under its former parent and to its pool at the end.
TEST_F(EffectCommandsTest, UIEffectNeedsTheBattleScreenNode) {
  auto* missing = PlayOne<OrvoCmtUIEffect>("OrvoCmtUIEffect", R"("End": 0.2)");
  EXPECT_EQ(missing->m_kEffect.Get(), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error,
                       "[OrvoCmtUIEffect]no UI node:UICanvas//GUIRoot//UI_Battle_Effects_Panel//Node_EffectsParent"),
            1);

  engine::GameObject* node = E().CreateObject("UICanvas");
  for (const char* name : {"GUIRoot", "UI_Battle_Effects_Panel", "Node_EffectsParent"})
    node = E().CreateObject(name, node);
  node->GetTransform().SetPosition({3, 4, 0});
  auto* shown = PlayOne<OrvoCmtUIEffect>("OrvoCmtUIEffect", R"("End": 0.2)");
  engine::GameObject* effect = Object(shown->m_kEffect.Get());
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->Parent(), node);
  EXPECT_EQ(effect->GetTransform().Position(), engine::Vector3(3, 4, 0));
  Passes(6);
  EXPECT_FALSE(effect->ActiveSelf());
  EXPECT_EQ(effect->Parent(), OrvoBattleEngine::GetSkillRoot());
}

}  // namespace
