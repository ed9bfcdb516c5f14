#include "battle/OrvoBattleEngine.h"

#include "engine/anim/AnimComponentTypes.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/assets/Asset.h"
#include "frame/PoolModule.h"
#include "tests/support/FrameFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// The frame's view of the battle pause answers from the facade, as the host's wiring does.
class PausingNeighbours : public testing_support::RecordingNeighbours {
 public:
  bool IsBattlePaused() override { return OrvoBattleEngine::IsPause; }
};

class OrvoBattleEngineTest : public testing_support::FrameFixture {
 protected:
  OrvoBattleEngineTest() {
    engine::RegisterAnimComponentTypes();
    UseNeighbours(std::make_unique<PausingNeighbours>());
    StartFrame();
    spark_ = std::make_shared<engine::GameObjectTemplate>(
        "FX_Spark", nlohmann::json::parse(R"({"name": "FX_Spark", "components": [{"type": "ParticleSystem"}],
                                               "children": [{"name": "sub", "components": [{"type": "ParticleSystem"}]}]})"));
  }
  ~OrvoBattleEngineTest() override { OrvoBattleEngine::IsPause = false; }

  GameBase::PoolModule& Pools() { return *dynamic_cast<GameBase::PoolModule*>(gm_->FindGameModule("PoolModule")); }

  std::shared_ptr<engine::GameObjectTemplate> spark_;
};

// Guards the roots: a missing root is made and kept across scene loads; one found in a scene is used and,
// once its scene is gone, a new one is made on demand.
TEST_F(OrvoBattleEngineTest, RootsAreFoundOrMade) {
  engine::GameObject* actors = OrvoBattleEngine::GetActorRoot();
  ASSERT_NE(actors, nullptr);
  EXPECT_EQ(actors->Name(), "ActorRoot");
  E().RegisterScene("Battle", [](engine::Engine& e, engine::Scene&) { e.CreateObject("SkillRoot"); });
  E().LoadScene("Battle");
  Step();
  EXPECT_EQ(OrvoBattleEngine::GetActorRoot(), actors);
  engine::GameObject* skills = OrvoBattleEngine::GetSkillRoot();
  EXPECT_EQ(skills, E().Find("SkillRoot"));
  E().RegisterScene("Town", [](engine::Engine&, engine::Scene&) {});
  E().LoadScene("Town");
  Step();
  engine::GameObject* again = OrvoBattleEngine::GetSkillRoot();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetScene(), &E().KeptScene());
}

// Guards the pooled effect: made under the follow node the pool was first created with (a second call with
// another node reuses that parent), placed at the node, every active particle system playing, released
// after its time, kept with a release time of 0; a missing pool is logged.
TEST_F(OrvoBattleEngineTest, EffectsComeFromTheirPool) {
  engine::GameObject* a = E().CreateObject("a");
  a->GetTransform().SetPosition({1, 2, 3});
  engine::GameObject* b = E().CreateObject("b");
  GameBase::PoolCtrl* first = OrvoBattleEngine::CreateEffect("FX_Spark", a, true, 1.f, false, spark_.get());
  GameBase::PoolCtrl* second = OrvoBattleEngine::CreateEffect("FX_Spark", b, true, 0.f, false, spark_.get());
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetGameObject().Parent(), a);
  EXPECT_EQ(second->GetGameObject().Parent(), a);
  EXPECT_EQ(first->GetTransform().Position(), engine::Vector3(1, 2, 3));
  for (auto* ps : first->GetGameObject().GetComponentsInChildren<engine::ParticleSystem>())
    EXPECT_TRUE(ps->isPlaying());
  Steps(70);
  EXPECT_FALSE(first->GetGameObject().ActiveSelf());
  EXPECT_TRUE(second->GetGameObject().ActiveSelf());

  EXPECT_EQ(OrvoBattleEngine::CreateEffect("FX_Missing"), nullptr);
  EXPECT_EQ(log_.Count(engine::LogLevel::Error, "CreateEffect:kPool == null"), 1);
}

// Guards the battle pause: an effect that allows pause stops counting down its release while paused, one
// from PlayEffectOnPosition (no pause) keeps counting; pause subscribers hear the flag.
TEST_F(OrvoBattleEngineTest, PauseFreezesPausableEffects) {
  GameBase::PoolCtrl* pausable = OrvoBattleEngine::CreateEffect("FX_Spark", nullptr, false, 0.5f, true, spark_.get());
  GameBase::PoolCtrl* placed = OrvoBattleEngine::PlayEffectOnPosition("FX_Spark", 4, 5, 6, 0.5f);
  ASSERT_TRUE(pausable && placed);
  EXPECT_EQ(placed->GetTransform().Position(), engine::Vector3(4, 5, 6));
  std::vector<bool> heard;
  int id = OrvoBattleEngine::OnPause.Add([&](bool p) { heard.push_back(p); });
  OrvoBattleEngine::Pause(true);
  Steps(60);
  EXPECT_TRUE(pausable->GetGameObject().ActiveSelf());
  EXPECT_FALSE(placed->GetGameObject().ActiveSelf());
  OrvoBattleEngine::Pause(false);
  Steps(60);
  EXPECT_FALSE(pausable->GetGameObject().ActiveSelf());
  OrvoBattleEngine::OnPause.Remove(id);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

// Guards the stop broadcast: every subscriber stops (each removing itself while the event is raised), a
// second broadcast reaches nobody; Release gives pooled objects back and Clear then destroys them, after
// which an effect makes its pool anew.
TEST_F(OrvoBattleEngineTest, StopReleaseAndClear) {
  int stops = 0;
  std::vector<int> ids;
  for (int i = 0; i < 3; ++i)
    ids.push_back(OrvoBattleEngine::OnStop.Add([&, i] {
      ++stops;
      OrvoBattleEngine::OnStop.Remove(ids[static_cast<size_t>(i)]);
    }));
  OrvoBattleEngine::StopAllTimeLine();
  EXPECT_EQ(stops, 3);
  OrvoBattleEngine::StopAllTimeLine();
  EXPECT_EQ(stops, 3);

  engine::Ref<engine::GameObject> fx =
      &OrvoBattleEngine::CreateEffect("FX_Spark", nullptr, false, 0.f, false, spark_.get())->GetGameObject();
  OrvoBattleEngine::Release();
  EXPECT_FALSE(fx->ActiveSelf());
  EXPECT_TRUE(Pools().CheckPoolExist("FX_Spark"));
  OrvoBattleEngine::Clear();
  EXPECT_FALSE(fx);
  EXPECT_FALSE(Pools().CheckPoolExist("FX_Spark"));
  EXPECT_NE(OrvoBattleEngine::CreateEffect("FX_Spark", nullptr, false, 0.f, false, spark_.get()), nullptr);
  EXPECT_TRUE(Pools().CheckPoolExist("FX_Spark"));
}

}  // namespace
