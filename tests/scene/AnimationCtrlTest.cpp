#include "scene/AnimationCtrl.h"

#include "tests/scene/ActorFixture.h"

#include <gtest/gtest.h>

namespace {

using engine::LogLevel;
using engine::WrapMode;

class AnimationCtrlTest : public testing_support::ActorFixture {
 protected:
  // An initialised actor with these clips; its AnimationCtrl.
  AnimationCtrl& Ctrl(std::vector<std::pair<std::string, float>> clips) {
    MakeActor(std::move(clips))->Initialize(1, 1);
    return *actor_->AnimCtrl();
  }
  engine::AnimationState* State(const std::string& name) {
    return model_->GetComponent<engine::Animation>()->GetState(name);
  }
};

// Guards the clip names and the rules table on a model with only idle and hurt clips: HURT plays once on
// layer 0; SKILL3 falls back to the idle clip, played on layer 1 with the caller's wrap mode, and stopping
// SKILL3 then stops nothing; BORN asks for the first skill clip and logs its absence.
TEST_F(AnimationCtrlTest, KindsFallBackToTheIdleClip) {
  AnimationCtrl& c = Ctrl({{"_Idle_01", 2.f}, {"_Hurt_01", 0.5f}});
  EXPECT_EQ(c.ActorName(), "Mossling");
  EXPECT_EQ(c.AnimNames[AnimType::HURT], std::vector<std::string>{"Ani_Mossling_Hurt_01"});
  c.CallAnim(AnimType::HURT);
  EXPECT_EQ(State("Ani_Mossling_Hurt_01")->EffectiveWrapMode(), WrapMode::Once);
  EXPECT_EQ(State("Ani_Mossling_Hurt_01")->layer, 0);

  c.CallAnim(AnimType::SKILL3, 0.1f, WrapMode::ClampForever, true);
  EXPECT_EQ(c.CurrentAnimName(), "Ani_Mossling_Idle_01");
  EXPECT_EQ(State("Ani_Mossling_Idle_01")->layer, 1);
  EXPECT_EQ(State("Ani_Mossling_Idle_01")->wrapMode, WrapMode::ClampForever);
  c.Stop(AnimType::SKILL3);
  EXPECT_TRUE(c.IsPlayingAnim(AnimType::IDLE));

  c.CallAnim(AnimType::BORN);
  EXPECT_EQ(log_.Count(LogLevel::Error, "no this anim:Ani_Mossling_Skill_01"), 1);
  EXPECT_EQ(c.CallAnim(static_cast<AnimType>(40)), 0);
  EXPECT_EQ(log_.Count(LogLevel::Error, "Out of range!40"), 1);
}

// Guards the per-kind wrap, layer, fade and speed rules (checked through the fade of the state replaced on
// the same layer: after 0.1 s it is still playing only with a fade longer than 0.1 s).
TEST_F(AnimationCtrlTest, RulesTableDecidesWrapLayerFadeAndSpeed) {
  struct Case {
    AnimType kind;
    std::string suffix;
    float fade;
    float speed;
    WrapMode wrap;
    int layer;
    float expectedSpeed;
    bool oldStillFading;  // 0.1 s after the call
  } cases[] = {
      {AnimType::SKILL1, "_Skill_01", 0.2f, 1.5f, WrapMode::Default, 1, 1.5f, true},
      {AnimType::WAVE, "_Wave_01", 0.2f, 1.5f, WrapMode::Default, 1, 1.f, true},
      {AnimType::FALLDOWN1, "_Fall_01", 0.f, 1.f, WrapMode::Default, 1, 1.f, true},
      {AnimType::SHOW1, "_Show_01", 0.5f, 1.f, WrapMode::Default, 1, 1.f, false},
      {AnimType::DIE, "_Death_01", 0.5f, 1.f, WrapMode::Default, 2, 1.f, false},
  };
  WrapMode expectedWrap[] = {WrapMode::Once, WrapMode::Loop, WrapMode::Once, WrapMode::ClampForever,
                             WrapMode::ClampForever};
  int i = 0;
  for (const Case& c : cases) {
    AnimationCtrl& ctrl = Ctrl({{"_Idle_01", 2.f},
                                {"_Wave_01", 1.f},
                                {"_Skill_01", 1.f},
                                {"_Fall_01", 1.f},
                                {"_Show_01", 1.f},
                                {"_Death_01", 1.f},
                                {"_Atk_01", 1.f}});
    engine::Animation* clips = model_->GetComponent<engine::Animation>();
    State("Ani_Mossling_Atk_01")->layer = c.layer;
    clips->CrossFade("Ani_Mossling_Atk_01", 0.f);
    ctrl.CallAnim(c.kind, c.fade, c.wrap, c.speed, true);
    engine::AnimationState* s = State("Ani_Mossling" + c.suffix);
    EXPECT_EQ(s->EffectiveWrapMode(), expectedWrap[i]) << AnimTypeName(c.kind);
    EXPECT_EQ(s->layer, c.layer) << AnimTypeName(c.kind);
    EXPECT_EQ(s->speed, c.expectedSpeed) << AnimTypeName(c.kind);
    clips->Advance(0.1f);
    EXPECT_EQ(clips->IsPlaying("Ani_Mossling_Atk_01"), c.oldStillFading) << AnimTypeName(c.kind);
    ++i;
  }
}

// Guards the time queries and sampling: the remaining time of a looping clip past several loops, sampling
// reduced into the clip, and a zero-length clip answering 0 instead of looping for ever.
TEST_F(AnimationCtrlTest, RemainingTimeAndSamplingReduceIntoTheClip) {
  AnimationCtrl& c = Ctrl({{"_Idle_01", 3.f}, {"_Run_01", 2.f}, {"_Wave_01", 0.f}});
  auto* idleClip = model_->GetComponent<engine::Animation>()->GetClip("Ani_Mossling_Idle_01");
  engine::NodeCurves node;
  node.position[0] = engine::AnimationCurve::Linear(0, 0, 3, 3);
  idleClip->curves.push_back(node);

  c.CallAnim(AnimType::WALK);
  State("Ani_Mossling_Run_01")->time = 5.5f;
  EXPECT_FLOAT_EQ(c.GetRemainLength(AnimType::WALK), 0.5f);
  EXPECT_FLOAT_EQ(c.GetAnimLength(AnimType::WALK), 2.f);

  c.Sample(model_, AnimType::IDLE, 7.f);
  EXPECT_NEAR(model_->GetTransform().LocalPosition().x, 1.f, 1e-4);
  c.Sample(model_, AnimType::IDLE, 6.f);
  EXPECT_NEAR(model_->GetTransform().LocalPosition().x, 3.f, 1e-4);

  State("Ani_Mossling_Wave_01")->time = 4.f;
  EXPECT_EQ(c.GetRemainLength(AnimType::WAVE), 0.f);
  c.Sample(model_, AnimType::WAVE, 1e30f);
  c.Sample(model_, AnimType::HURT, 1.f);  // the idle fallback, sampled
  EXPECT_EQ(log_.Count(LogLevel::Error, "[AnimationCtrl.Sample]"), 0);
  model_->GetComponent<engine::Animation>()->RemoveClip("Ani_Mossling_Wave_01");
  EXPECT_EQ(c.GetAnimLength(AnimType::WAVE), -1.f);  // named, but its clip is gone
}

// Guards pause and resume: pausing twice keeps the first saved speeds, resuming gives every clip its
// pre-pause speed back, and a speed set while paused is overwritten.
TEST_F(AnimationCtrlTest, PauseTwiceThenResumeRestoresSpeeds) {
  AnimationCtrl& c = Ctrl({{"_Idle_01", 2.f}, {"_Run_01", 1.f}});
  State("Ani_Mossling_Run_01")->speed = 2.f;
  c.Pause(true);
  c.Pause(true);
  EXPECT_EQ(State("Ani_Mossling_Run_01")->speed, 0.f);
  EXPECT_TRUE(c.SetAnimSpeed(AnimType::WALK, 3.f));
  c.Pause(false);
  EXPECT_EQ(State("Ani_Mossling_Run_01")->speed, 2.f);
  EXPECT_EQ(State("Ani_Mossling_Idle_01")->speed, 1.f);
  c.Pause(false);
  EXPECT_EQ(State("Ani_Mossling_Run_01")->speed, 2.f);
}

// Guards the period variants and the actor name: a period marker in the first clip is cut off, a period
// set on WALK plays its variant clip, and the next Initialize restores the plain clip.
TEST_F(AnimationCtrlTest, PeriodVariantLastsUntilTheNextSpawn) {
  AnimationCtrl& c = Ctrl({{"_P2_Idle_01", 2.f}, {"_Run_01", 1.f}, {"_P2_Run_01", 1.f}, {"_Idle_01", 2.f}});
  EXPECT_EQ(c.ActorName(), "Mossling");
  c.SetAnimName(AnimType::WALK, "P2");
  c.CallAnim(AnimType::WALK);
  EXPECT_EQ(c.CurrentAnimName(), "Ani_Mossling_P2_Run_01");
  actor_->Initialize(1, 1);
  c.CallAnim(AnimType::WALK);
  EXPECT_EQ(c.CurrentAnimName(), "Ani_Mossling_Run_01");
}

// Guards the birth tail and the queued special idle: the birth clip plays from 0.8 s before its end at
// speed 0.75, and the special idle, looping on layer 0, starts once it has ended.
TEST_F(AnimationCtrlTest, GetHeroPlaysTheBirthTailThenTheSpecialIdle) {
  AnimationCtrl& c = Ctrl({{"_Idle_01", 2.f}, {"_Born_01", 3.f}, {"_Idle_Spe_01", 2.f}});
  c.PlayGetHeroAnim();
  engine::AnimationState* born = State("Ani_Mossling_Born_01");
  EXPECT_TRUE(born->enabled);
  EXPECT_NEAR(born->time, 2.2f, 1e-5);
  EXPECT_EQ(born->speed, 0.75f);
  engine::Animation* clips = model_->GetComponent<engine::Animation>();
  clips->Advance(1.0f);
  EXPECT_FALSE(c.IsPlayingAnim(AnimType::SPE_IDLE));
  clips->Advance(0.1f);
  EXPECT_TRUE(c.IsPlayingAnim(AnimType::SPE_IDLE));
  EXPECT_EQ(State("Ani_Mossling_Idle_Spe_01")->EffectiveWrapMode(), WrapMode::Loop);
  EXPECT_EQ(State("Ani_Mossling_Idle_Spe_01")->layer, 0);

  c.PlaySpeIdle();
  EXPECT_EQ(c.CurrentAnimName(), "Ani_Mossling_Idle_Spe_01");
}

// Guards a model without a clip component: no names, plays return 0, queries are 0 or false.
TEST_F(AnimationCtrlTest, WithoutClipsEverythingIsANoOp) {
  engine::GameObject* bare = E().CreateObject("bare");
  AnimationCtrl c(bare->AddComponent<OrvoActorCtrl>());
  c.SetAnimNames();
  EXPECT_TRUE(c.AnimNames.empty());
  EXPECT_EQ(c.CallAnim(AnimType::IDLE), 0);
  EXPECT_EQ(c.GetAnimLength(AnimType::IDLE), 0.f);
  EXPECT_EQ(c.GetRemainLength(AnimType::IDLE), 0.f);
  EXPECT_FALSE(c.IsPlayingAnim(AnimType::IDLE));
  EXPECT_FALSE(c.IsPlaying());
  c.Pause(true);
  EXPECT_FALSE(c.IsPaused());
}

}  // namespace
