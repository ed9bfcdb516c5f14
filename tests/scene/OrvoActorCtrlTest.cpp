#include "scene/OrvoActorCtrl.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "frame/AppFacade.h"
#include "frame/ManagerName.h"
#include "services/AudioManager.h"
#include "tests/scene/ActorFixture.h"
#include "tests/support/ToneClip.h"

#include <gtest/gtest.h>

namespace {

using engine::LogLevel;

class OrvoActorCtrlTest : public testing_support::ActorFixture {};

// Guards the socket cache: a bone nested deep in the skeleton is found by name, later look-ups use the
// cache (a node renamed afterwards is still the socket), and a missing socket is logged once per kind.
TEST_F(OrvoActorCtrlTest, SocketsAreLookedUpOnceAndAMissIsLoggedOnce) {
  OrvoActorCtrl* actor = MakeActor();
  EXPECT_EQ(actor->GetRoot(RootType::CHEST), chest_);
  chest_->SetName("renamed");
  EXPECT_EQ(actor->GetRoot(RootType::CHEST), chest_);
  EXPECT_EQ(actor->GetRoot(RootType::CAST)->Name(), "Socket_Cast");

  EXPECT_EQ(actor->GetRoot(RootType::HEAD), nullptr);
  EXPECT_EQ(actor->GetRoot(RootType::HEAD), nullptr);
  EXPECT_EQ(log_.Count(LogLevel::Error, "[GetRoot]no this node On Actor:Mossling,node:Socket_Head"), 1);
  EXPECT_EQ(actor->GetRoot(static_cast<RootType>(99)), nullptr);
}

// Guards initialisation: ids stored, IDLE playing, the born position taken, the body socket held; and the
// hide/show rule: hiding twice lowers the model once, showing restores exactly the born height while x and
// z stay where the model was moved meanwhile.
TEST_F(OrvoActorCtrlTest, InitializeAndHideShow) {
  OrvoActorCtrl* actor = MakeActor();
  model_->GetTransform().SetPosition({1, 2, 3});
  actor->Initialize(4, 2);
  EXPECT_EQ(actor->FormationID, 4);
  EXPECT_EQ(actor->ForceID, 2);
  EXPECT_TRUE(actor->IsPlayingAnim(AnimType::IDLE));
  EXPECT_FALSE(actor->IsDie());
  EXPECT_EQ(actor->BornPos(), engine::Vector3(1, 2, 3));

  actor->Show(false);
  actor->Show(false);
  EXPECT_EQ(model_->GetTransform().Position(), engine::Vector3(1, -998, 3));
  EXPECT_FALSE(actor->IsShow());
  model_->GetTransform().SetPosition({5, -998, 6});
  actor->Show(true);
  actor->Show(true);
  EXPECT_EQ(model_->GetTransform().Position(), engine::Vector3(5, 2, 6));
}

// Guards the flinch: a second hurt restarts the wait, so IDLE comes back one HURT length (0.5 s) after the
// second call and not after the first.
TEST_F(OrvoActorCtrlTest, SecondHurtRestartsTheReturnToIdle) {
  OrvoActorCtrl* actor = MakeActor();
  actor->Initialize(1, 1);
  actor->Hurt();
  EXPECT_TRUE(actor->IsPlayingAnim(AnimType::HURT));
  EXPECT_FALSE(actor->IsPlayingAnim(AnimType::IDLE));
  Tick(1);
  actor->Hurt();
  Tick(5);
  EXPECT_FALSE(actor->IsPlayingAnim(AnimType::IDLE));
  Tick(1);
  EXPECT_TRUE(actor->IsPlayingAnim(AnimType::IDLE));
}

// Guards the death timing: the effect (on the body's position, not following, 15 s) one second before the
// clip ends or at its end for a clip under a second, the release at the end with the effect first in a
// shared frame, and IsDie() true only once the model has been given back.
TEST_F(OrvoActorCtrlTest, DeathPlaysItsEffectThenGivesTheModelBack) {
  struct Case {
    const char* what;
    float clip;
    std::optional<std::string> effect;  // nullopt: the default effect
    std::string expectedEffect;         // "" = none
    float effectAt;
  } cases[] = {
      {"no effect", 2.5f, "", "", 0},
      {"named effect", 2.5f, "FX_Boom", "FX_Boom", 1.5f},
      {"default effect", 2.5f, std::nullopt, "BCommon_Die_01", 1.5f},
      {"short clip", 0.5f, "FX_Boom", "FX_Boom", 0.5f},
  };
  for (const Case& c : cases) {
    effects_.clear();
    releases_.clear();
    now_ = 0;
    OrvoActorCtrl* actor = MakeActor({{"_Idle_01", 2.f}, {"_Death_01", c.clip}});
    body_->GetTransform().SetPosition({0, 1, 0});
    actor->Initialize(1, 1);
    if (c.effect) actor->Die(*c.effect);
    else actor->Die();
    EXPECT_TRUE(actor->IsPlayingAnim(AnimType::DIE)) << c.what;
    while (releases_.empty() && now_ < 10) {
      EXPECT_FALSE(actor->IsDie()) << c.what;
      Tick(1);
    }
    EXPECT_TRUE(actor->IsDie()) << c.what;
    ASSERT_EQ(releases_.size(), 1u) << c.what;
    EXPECT_NEAR(releases_[0], c.clip, 1e-4) << c.what;
    if (c.expectedEffect.empty()) {
      EXPECT_TRUE(effects_.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(effects_.size(), 1u) << c.what;
    EXPECT_EQ(effects_[0].name, c.expectedEffect) << c.what;
    EXPECT_NEAR(effects_[0].at, c.effectAt, 1e-4) << c.what;
    EXPECT_FALSE(effects_[0].follow) << c.what;
    EXPECT_EQ(effects_[0].releaseTime, 15.f) << c.what;
    EXPECT_EQ(effects_[0].ctrl->GetTransform().Position(), engine::Vector3(0, 1, 0)) << c.what;
    EXPECT_EQ(effects_[0].ctrl->GetGameObject().Parent(), particleRoot_) << c.what;
  }
}

// Guards the actor pause: a death paused at 1.0 s for 10 s ends 1.5 s after the resume; PauseAnime keeps
// the clips frozen through Pause(true)/Pause(false) until PauseAnime(false) gives their speeds back.
TEST_F(OrvoActorCtrlTest, PauseFreezesTimersAndClips) {
  OrvoActorCtrl* actor = MakeActor();
  actor->Initialize(1, 1);
  actor->Die("");
  Tick(2, 0.5f);
  actor->Pause(true);
  Tick(20, 0.5f);
  EXPECT_TRUE(releases_.empty());
  actor->Pause(false);
  Tick(4, 0.5f);
  ASSERT_EQ(releases_.size(), 1u);
  EXPECT_NEAR(releases_[0], 12.5f, 1e-4);

  engine::AnimationState* idle = model_->GetComponent<engine::Animation>()->GetState("Ani_Mossling_Idle_01");
  actor->Initialize(1, 1);
  idle->speed = 1.5f;
  actor->PauseAnime(true);
  actor->Pause(true);
  actor->Pause(false);
  EXPECT_EQ(idle->speed, 0.f);
  actor->PauseAnime(false);
  EXPECT_EQ(idle->speed, 1.5f);
  actor->Pause(true);
  EXPECT_EQ(idle->speed, 0.f);
  actor->Pause(false);
  EXPECT_EQ(idle->speed, 1.5f);
}

// Guards the mend for pools that take a model back without the actor's Release(): the timers of its dying
// life are dropped on the next spawn, so the old death never releases the new spawn.
TEST_F(OrvoActorCtrlTest, StaleDeathTimerNeverReleasesTheNextSpawn) {
  OrvoActorCtrl* actor = MakeActor();
  actor->Initialize(1, 1);
  actor->Die("FX_Boom");
  Tick(10);
  actor->Initialize(2, 1);  // the pool gave the model back and spawned it again
  Tick(40);
  EXPECT_TRUE(releases_.empty());
  EXPECT_TRUE(effects_.empty());
  EXPECT_FALSE(actor->IsDie());
}

// Guards Release: the model goes back, pending timers are dropped unfired, the actor reads shown again.
TEST_F(OrvoActorCtrlTest, ReleaseDropsPendingTimers) {
  OrvoActorCtrl* actor = MakeActor();
  actor->Initialize(1, 1);
  actor->Show(false);
  actor->Hurt();
  actor->Die("FX_Boom");
  actor->Release();
  EXPECT_TRUE(actor->IsShow());
  ASSERT_EQ(releases_.size(), 1u);
  Tick(40);
  EXPECT_EQ(releases_.size(), 1u);
  EXPECT_TRUE(effects_.empty());
  EXPECT_FALSE(actor->IsPlayingAnim(AnimType::IDLE));
}

// Guards the delayed release an actor honours: counted down in its own step, frozen while it is paused.
TEST_F(OrvoActorCtrlTest, DelayedReleaseCountsDownUnlessPaused) {
  OrvoActorCtrl* actor = MakeActor();
  actor->Initialize(1, 1);
  actor->Release(0.5f);
  actor->Pause(true);
  Tick(10);
  EXPECT_TRUE(releases_.empty());
  actor->Pause(false);
  Tick(4);
  EXPECT_TRUE(releases_.empty());
  Tick(2);
  EXPECT_EQ(releases_.size(), 1u);
}

// Guards the effect placement: on the socket's position, parented to it when following, facing the actor's
// forward; no effect when the stage makes none.
TEST_F(OrvoActorCtrlTest, EffectsSitOnTheirSocket) {
  OrvoActorCtrl* actor = MakeActor();
  model_->GetTransform().SetEulerAngles({0, 90, 0});
  chest_->GetTransform().SetPosition({1, 2, 3});
  GameBase::PoolCtrl* fx = actor->PlayEffect("FX_Aura", RootType::CHEST, true, 0);
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->GetGameObject().Parent(), chest_);
  EXPECT_NEAR(glm::distance(fx->GetTransform().Position(), engine::Vector3(1, 2, 3)), 0.f, 1e-5);
  EXPECT_NEAR(glm::distance(fx->GetTransform().Forward(), engine::Vector3(1, 0, 0)), 0.f, 1e-5);
  EXPECT_EQ(effects_[0].releaseTime, 0.f);

  fakeEffects_.fail = true;
  EXPECT_EQ(actor->PlayEffect("FX_Aura", RootType::CHEST), nullptr);
}

// Guards the material modes: only the toon materials switch keyword and queue (inactive renderers
// included), every renderer takes the sorting layer and order, and PerspectiveMode undoes it all.
TEST_F(OrvoActorCtrlTest, OrthographicAndPerspectiveModes) {
  OrvoActorCtrl* actor = MakeActor();
  actor->OrthoGraphicMode("UI", 5);
  EXPECT_TRUE(toon_->materials[0]->IsKeywordEnabled("_ORTHOGRAPHIC"));
  EXPECT_EQ(toon_->materials[0]->renderQueue, 4000);
  EXPECT_FALSE(toon_->materials[1]->IsKeywordEnabled("_ORTHOGRAPHIC"));
  EXPECT_EQ(toon_->materials[1]->renderQueue, 2000);
  EXPECT_EQ(hair_->materials[0]->renderQueue, 4000);
  EXPECT_EQ(toon_->sortingLayerName, "UI");
  EXPECT_EQ(hair_->sortingOrder, 5);

  actor->PerspectiveMode();
  for (engine::Renderer* r : {static_cast<engine::Renderer*>(toon_), static_cast<engine::Renderer*>(hair_)}) {
    EXPECT_EQ(r->sortingLayerName, "Default");
    EXPECT_EQ(r->sortingOrder, 0);
    EXPECT_FALSE(r->materials[0]->IsKeywordEnabled("_ORTHOGRAPHIC"));
    EXPECT_EQ(r->materials[0]->renderQueue, 2000);
  }
}

// Guards the voices: the random pick falls back to the other voice when its clip is missing, so a model
// with only the Idle2 clip always answers with it; a missing single voice yields nothing.
TEST_F(OrvoActorCtrlTest, RandomVoiceFallsBackToTheVoiceThatExists) {
  auto* audio = E().CreateObject("audio")->AddComponent<AudioManager>();
  AppFacade::Instance().AddManager(ManagerName::AudioMgr, audio);
  OrvoActorCtrl* actor = MakeActor();
  model_->AddComponent<AudioCtrl>()->Clips = {testing_support::ToneClip("vo_mossling_idle_02", 0.2)};
  actor->Initialize(1, 1);
  for (int i = 0; i < 20; ++i) {
    engine::AudioSource* source = actor->RandomPlayVoice(VoiceType::Idle1, VoiceType::Idle2);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Clip()->Name(), "vo_mossling_idle_02");
  }
  EXPECT_EQ(log_.Count(engine::LogLevel::Warning, "找不到声音内容"), 0);
  EXPECT_EQ(actor->PlayVoice(VoiceType::Die), nullptr);
  EXPECT_NE(actor->PlayVoice(VoiceType::Idle2, {1, 2, 3}, false, nullptr), nullptr);
  AppFacade::Instance().RemoveManager(ManagerName::AudioMgr);
}

// Guards the forwards on an actor that never had an AnimationCtrl: they do nothing, and Sample makes one.
TEST_F(OrvoActorCtrlTest, WithoutInitializeOnlySampleMakesTheAnimationCtrl) {
  OrvoActorCtrl* actor = MakeActor();
  actor->Hurt();
  actor->Die();
  actor->PlayAnim(AnimType::WALK);
  Tick(40);
  EXPECT_TRUE(releases_.empty());
  EXPECT_EQ(actor->AnimCtrl(), nullptr);
  EXPECT_EQ(actor->PlayVoice(VoiceType::Die), nullptr);
  EXPECT_EQ(actor->RandomPlayVoice(VoiceType::Idle1, VoiceType::Idle2), nullptr);
  actor->Sample(AnimType::IDLE, 1.f);
  ASSERT_NE(actor->AnimCtrl(), nullptr);
  EXPECT_EQ(actor->AnimCtrl()->ActorName(), "Mossling");
}

}  // namespace
