#pragma once

#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/world/Renderer.h"
#include "scene/ActorEffects.h"
#include "scene/OrvoActorCtrl.h"
#include "tests/support/EngineFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A small character model: clips named after "Mossling", the body, a chest bone deep in a skeleton, a
// cast socket, a toon-shaded body renderer and a plain one; the actor's release delegate and the battle
// stage's effect maker record what reaches them. Tick() drives the actor's own step in 0.1 s (or given) steps.
class ActorFixture : public EngineFixture {
 protected:
  struct Effect {
    std::string name;
    bool follow;
    float releaseTime;
    engine::Ref<GameBase::PoolCtrl> ctrl;
    float at;
  };

  // Effects made under the fixture's particle root; none while `fail` is set.
  class FakeEffects : public ActorEffects {
   public:
    explicit FakeEffects(ActorFixture& f) : f_(f) {}
    GameBase::PoolCtrl* CreateEffect(const std::string& name, engine::GameObject*, bool follow, float release, bool,
                                     engine::GameObjectTemplate*) override {
      if (fail) return nullptr;
      auto* ctrl = f_.E().CreateObject(name, f_.particleRoot_)->AddComponent<GameBase::PoolCtrl>();
      f_.effects_.push_back({name, follow, release, ctrl, f_.now_});
      return ctrl;
    }
    bool fail = false;

   private:
    ActorFixture& f_;
  };

  ActorFixture() { ActorEffects::Install(&fakeEffects_); }
  ~ActorFixture() override { ActorEffects::Install(nullptr); }

  // The model with the given clips (name suffix after "Ani_Mossling", length, wrap).
  OrvoActorCtrl* MakeActor(std::vector<std::pair<std::string, float>> clips = {
                               {"_Idle_01", 2.f}, {"_Hurt_01", 0.5f}, {"_Death_01", 2.5f}}) {
    model_ = E().CreateObject("Mossling");
    auto* animation = model_->AddComponent<engine::Animation>();
    for (auto& [suffix, length] : clips)
      animation->AddClip(std::make_shared<engine::AnimationClip>("Ani_Mossling" + suffix, length));
    body_ = E().CreateObject("Body", model_);
    engine::GameObject* spine = E().CreateObject("Bip01 Pelvis", E().CreateObject("Bip01", model_));
    chest_ = E().CreateObject("Bip01 Spine1", spine);
    E().CreateObject("Socket_Cast", body_);
    toon_ = body_->AddComponent<engine::SkinnedMeshRenderer>();
    toon_->materials = {std::make_shared<engine::Material>("skin", OrvoActorCtrl::ToonShader),
                        std::make_shared<engine::Material>("plain", "Standard")};
    engine::GameObject* hair = E().CreateObject("Hair", model_);
    hair->SetActive(false);
    hair_ = hair->AddComponent<engine::MeshRenderer>();
    hair_->materials = {std::make_shared<engine::Material>("hair", OrvoActorCtrl::ToonHairShader)};
    actor_ = model_->AddComponent<OrvoActorCtrl>();
    actor_->SetReleaseFunc([this](engine::GameObject*) {
      releases_.push_back(now_);
      return true;
    });
    return actor_;
  }

  void Tick(int count, float dt = 0.1f) {
    for (int i = 0; i < count; ++i) {
      actor_->OnUpdate(dt);
      now_ += dt;
    }
  }

  engine::GameObject* particleRoot_ = E().CreateObject("ParticleSystemRoot");
  engine::GameObject* model_ = nullptr;
  engine::GameObject* body_ = nullptr;
  engine::GameObject* chest_ = nullptr;
  engine::SkinnedMeshRenderer* toon_ = nullptr;
  engine::MeshRenderer* hair_ = nullptr;
  OrvoActorCtrl* actor_ = nullptr;
  std::vector<Effect> effects_;
  std::vector<float> releases_;  // the actor's time at the start of the step that released it
  float now_ = 0;
  FakeEffects fakeEffects_{*this};
};

}  // namespace testing_support
