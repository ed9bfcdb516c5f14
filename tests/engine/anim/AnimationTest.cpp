#include "engine/anim/AnimComponentTypes.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/SceneFile.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace engine;

class AnimationTest : public testing_support::EngineFixture {
 protected:
  Animation* MakeAnimated(std::initializer_list<std::tuple<const char*, float, WrapMode>> clips) {
    GameObject* model = E().CreateObject("model");
    auto* animation = model->AddComponent<Animation>();
    for (auto& [name, length, wrap] : clips) animation->AddClip(std::make_shared<AnimationClip>(name, length, wrap));
    return animation;
  }
};

// Guards the per-frame advance of each wrap mode: Once ends (and rewinds) at its length, Loop keeps counting
// past it, ClampForever keeps playing on its last frame, Default takes the clip's mode and a clip's
// Default counts as Once; a clip of length 0 ends at once instead of dividing by its length.
TEST_F(AnimationTest, WrapModesDecideWhenAStateEnds) {
  struct Case {
    const char* what;
    WrapMode clipMode;
    WrapMode stateMode;
    float length;
    bool playingAfter;  // after 1.5 s
    float timeAfter;
  } cases[] = {
      {"once", WrapMode::Default, WrapMode::Once, 1.f, false, 0.f},
      {"loop", WrapMode::Default, WrapMode::Loop, 1.f, true, 1.5f},
      {"clamp", WrapMode::Default, WrapMode::ClampForever, 1.f, true, 1.5f},
      {"default takes the clip's", WrapMode::Loop, WrapMode::Default, 1.f, true, 1.5f},
      {"a clip's default is once", WrapMode::Default, WrapMode::Default, 1.f, false, 0.f},
      {"zero-length once", WrapMode::Default, WrapMode::Once, 0.f, false, 0.f},
      {"zero-length loop", WrapMode::Default, WrapMode::Loop, 0.f, true, 1.5f},
  };
  for (const Case& c : cases) {
    Animation* a = MakeAnimated({{"clip", c.length, c.clipMode}});
    a->GetState("clip")->wrapMode = c.stateMode;
    a->CrossFade("clip", 0.f);
    for (int i = 0; i < 3; ++i) a->Advance(0.5f);
    EXPECT_EQ(a->IsPlaying("clip"), c.playingAfter) << c.what;
    EXPECT_FLOAT_EQ(a->GetState("clip")->time, c.timeAfter) << c.what;
    EXPECT_GE(a->GetState("clip")->WrappedTime(), 0.f) << c.what;
    EXPECT_LE(a->GetState("clip")->WrappedTime(), c.length) << c.what;
  }
}

// Guards the cross-fade: the new state fades in over the fade time while the others of its layer fade out
// and stop when the fade has run; other layers are left alone; a fade of 0 switches at once.
TEST_F(AnimationTest, CrossFadeFadesTheSameLayerOut) {
  Animation* a =
      MakeAnimated({{"idle", 2.f, WrapMode::Loop}, {"run", 2.f, WrapMode::Loop}, {"wave", 2.f, WrapMode::Loop}});
  a->GetState("wave")->layer = 1;
  a->CrossFade("idle", 0.f);
  a->CrossFade("wave", 0.f);
  a->CrossFade("run", 0.2f);
  a->Advance(0.1f);
  EXPECT_TRUE(a->IsPlaying("idle"));
  EXPECT_NEAR(a->GetState("run")->weight, 0.5f, 1e-5);
  EXPECT_NEAR(a->GetState("idle")->weight, 0.5f, 1e-5);
  a->Advance(0.1f);
  EXPECT_FALSE(a->IsPlaying("idle"));
  EXPECT_FLOAT_EQ(a->GetState("idle")->time, 0.f);
  EXPECT_FLOAT_EQ(a->GetState("run")->weight, 1.f);
  EXPECT_TRUE(a->IsPlaying("wave"));

  a->CrossFade("idle", 0.f, PlayMode::StopAll);
  EXPECT_FALSE(a->IsPlaying("run"));
  EXPECT_FALSE(a->IsPlaying("wave"));
  EXPECT_TRUE(a->isPlaying());
  a->Stop();
  EXPECT_FALSE(a->isPlaying());
}

// Guards the queued cross-fade: it waits until every other state has ended, then starts (stopping all
// others with StopAll); an unknown clip is warned about and changes nothing.
TEST_F(AnimationTest, QueuedCrossFadeWaitsForTheOthers) {
  Animation* a = MakeAnimated({{"born", 1.f, WrapMode::Once}, {"spe", 2.f, WrapMode::Loop}});
  a->CrossFade("born", 0.f);
  a->CrossFadeQueued("spe", 0.3f, QueueMode::CompleteOthers, PlayMode::StopAll);
  a->Advance(0.9f);
  EXPECT_FALSE(a->IsPlaying("spe"));
  a->Advance(0.2f);
  EXPECT_FALSE(a->IsPlaying("born"));
  EXPECT_TRUE(a->IsPlaying("spe"));

  a->CrossFade("missing", 0.1f);
  EXPECT_GE(log_.Find("missing"), 0);
  EXPECT_TRUE(a->IsPlaying("spe"));
}

// Guards the engine's per-frame step: a playing state advances by the scaled frame time.
TEST_F(AnimationTest, AdvancesWithTheScaledFrameTime) {
  Animation* a = MakeAnimated({{"idle", 5.f, WrapMode::Loop}});
  a->CrossFade("idle", 0.f);
  a->GetState("idle")->speed = 2.f;
  E().SetTimeScale(0.5);
  Steps(4, 0.25);
  EXPECT_NEAR(a->GetState("idle")->time, 1.f, 1e-5);
}

// Guards the keyed pose: a clip's position and rotation curves land on the node at their path, sampled at
// a time clamped to the clip, and a playing state poses it each frame.
TEST_F(AnimationTest, CurvesPoseTheNodeAtTheirPath) {
  GameObject* rig = E().CreateObject("rig");
  GameObject* camera = E().CreateObject("Camera", rig);
  auto clip = std::make_shared<AnimationClip>("CameraAnim", 2.f, WrapMode::ClampForever);
  NodeCurves node;
  node.path = "Camera";
  node.position[1] = AnimationCurve::Linear(0, 0, 2, 10);
  node.euler[1] = AnimationCurve::Linear(0, 0, 2, 90);
  clip->curves.push_back(node);

  clip->SampleAnimation(*rig, 1.f);
  EXPECT_NEAR(camera->GetTransform().LocalPosition().y, 5.f, 1e-4);
  EXPECT_NEAR(camera->GetTransform().LocalEulerAngles().y, 45.f, 1e-3);
  clip->SampleAnimation(*rig, 7.f);
  EXPECT_NEAR(camera->GetTransform().LocalPosition().y, 10.f, 1e-4);

  auto* a = rig->AddComponent<Animation>();
  a->AddClip(clip);
  a->CrossFade("CameraAnim", 0.f);
  a->Advance(0.5f);
  EXPECT_NEAR(camera->GetTransform().LocalPosition().y, 2.5f, 1e-4);
}

// Guards the curve maths against hand-computed values: straight lines between linear keys, an S between
// flat keys (3s² - 2s³), the end values held outside the keys.
TEST(AnimationCurveTest, EvaluatesHermiteSegments) {
  AnimationCurve line = AnimationCurve::Linear(0, 0, 1, 1);
  AnimationCurve ease({{0, 0, 0, 0}, {2, 1, 0, 0}});
  struct Case {
    const AnimationCurve* curve;
    float t;
    float value;
  } cases[] = {{&line, 0.25f, 0.25f},   {&line, -1.f, 0.f}, {&line, 3.f, 1.f},
               {&ease, 0.5f, 0.15625f}, {&ease, 1.f, 0.5f}, {&ease, 2.f, 1.f}};
  for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.value, 1e-6) << c.t;
  EXPECT_EQ(AnimationCurve().Evaluate(1.f), 0.f);
}

// Guards the particle state records: play and stop reach the systems below the object, inactive ones
// included, or the object's own only.
TEST_F(AnimationTest, ParticleSystemsPlayAndStopTheirTree) {
  GameObject* fx = E().CreateObject("fx");
  auto* top = fx->AddComponent<ParticleSystem>();
  GameObject* child = E().CreateObject("spark", fx);
  child->SetActive(false);
  auto* below = child->AddComponent<ParticleSystem>();
  EXPECT_TRUE(top->renderer());
  top->Play();
  EXPECT_TRUE(below->isPlaying());
  EXPECT_TRUE(below->isEmitting());
  top->Stop(false);
  EXPECT_FALSE(top->isPlaying());
  EXPECT_TRUE(below->isPlaying());
}

// Guards the template form: clips with names, lengths, wrap modes and curves; a clip without a name is
// skipped with a warning; the animator's speed and a particle system's playback speed are read.
TEST_F(AnimationTest, TemplatesDescribeClipsAnimatorsAndParticles) {
  RegisterAnimComponentTypes();
  nlohmann::json model = nlohmann::json::parse(R"({"name": "m", "components": [
      {"type": "Animation", "clips": [
        {"name": "Ani_X_Idle_01", "length": 2, "wrapMode": "Loop"},
        {"name": "Ani_X_Hurt_01", "length": 0.5, "curves": [{"path": "", "position": [[0, 0, 0, 0], [0.5, 0, 2, 0]]}]},
        {"length": 1}]},
      {"type": "Animator", "speed": 0.5},
      {"type": "ParticleSystem", "playbackSpeed": 0}]})");
  GameObject* m = SceneFile::BuildObject(E(), model, nullptr);
  ASSERT_TRUE(m);
  auto* a = m->GetComponent<Animation>();
  ASSERT_EQ(a->GetClipCount(), 2);
  EXPECT_EQ(a->States()[0]->name, "Ani_X_Idle_01");
  EXPECT_EQ(a->GetState("Ani_X_Idle_01")->EffectiveWrapMode(), WrapMode::Loop);
  EXPECT_EQ(a->GetState("Ani_X_Hurt_01")->EffectiveWrapMode(), WrapMode::Once);
  a->GetClip("Ani_X_Hurt_01")->SampleAnimation(*m, 0.25f);
  EXPECT_NEAR(m->GetTransform().LocalPosition().y, 1.f, 1e-5);
  EXPECT_GE(log_.Find("without a name"), 0);
  EXPECT_EQ(m->GetComponent<Animator>()->speed, 0.5f);
  EXPECT_EQ(m->GetComponent<ParticleSystem>()->playbackSpeed, 0.f);
}

}  // namespace
