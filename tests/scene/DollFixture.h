#pragma once

#include "engine/core/Layers.h"
#include "engine/world/Navigation.h"
#include "engine/world/WorldComponentTypes.h"
#include "frame/ModuleName.h"
#include "frame/PoolModule.h"
#include "frame/ResourceManager.h"
#include "scene/ActorEffects.h"
#include "scene/DollControl.h"
#include "scene/OrvoActorCtrl.h"
#include "tests/support/FrameFixture.h"
#include "tests/support/QueuedBundles.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// The frame with a bundle loader whose template loads wait for the test, the battle stage's actors
// (OrvoActorCtrl on every pooled model), a recording effect and timeline stage, and a navigation mesh over a
// 40 x 40 floor around the origin. The model templates "Mossling" and "Hero" have a "Shadow" child, a body
// with a box collider and a renderer, and the sockets "RootBuff" (Hero only) and "Name_01".
class DollFixture : public FrameFixture {
 protected:
  struct Stage : RecordingNeighbours {
    GameBase::PoolCtrl* AttachActor(engine::GameObject* instance, int formationId, int forceId,
                                    std::function<bool(engine::GameObject*)> release) override {
      auto* actor = instance->GetComponent<OrvoActorCtrl>();
      if (!actor) actor = instance->AddComponent<OrvoActorCtrl>();
      actor->SetReleaseFunc(std::move(release));
      actor->Initialize(formationId, forceId);
      return actor;
    }
  };
  // Effects and timelines as plain pooled objects, recorded by name.
  struct Effects : ActorEffects {
    explicit Effects(DollFixture& f) : f(f) {}
    GameBase::PoolCtrl* PlayEffectOnPosition(const std::string& name, float x, float y, float z,
                                             float release) override {
      calls.push_back(name + " " + std::to_string(release));
      auto* o = f.E().CreateObject(name);
      o->GetTransform().SetPosition({x, y, z});
      return o->AddComponent<GameBase::PoolCtrl>();
    }
    GameBase::PoolCtrl* PlayDungeonTimeLine(const std::string& name, engine::GameObject*,
                                            engine::GameObject*) override {
      calls.push_back("play " + name);
      return f.E().CreateObject(name)->AddComponent<GameBase::PoolCtrl>();
    }
    void StopTimeLine(GameBase::PoolCtrl* timeline, bool force) override {
      calls.push_back(std::string("stop ") + (timeline ? timeline->Name() : "none") + (force ? " force" : ""));
    }
    DollFixture& f;
    std::vector<std::string> calls;
  };

  void SetUp() override {
    auto owned = std::make_unique<QueuedBundles>();
    bundles_ = owned.get();
    BundleLoader::Install(std::move(owned));
    ResourceManager::Reset();
    engine::RegisterWorldComponentTypes();
    UseNeighbours(std::make_unique<Stage>());
    ActorEffects::Install(&effects_);
    StartFrame();
    AddModel("Mossling", false);
    AddModel("Hero", true);
    engine::GameObject* floor = E().CreateObject("floor");
    floor->GetTransform().SetPosition({0, -0.1f, 0});
    floor->AddComponent<engine::NavMeshSource>()->size = {40, 0.2f, 40};
    nav_.Build();
  }
  void TearDown() override {
    ActorEffects::Install(nullptr);
    BundleLoader::Install(nullptr);
  }

  void AddModel(const std::string& name, bool rootBuff) {
    nlohmann::json children = nlohmann::json::array(
        {{{"name", "Shadow"}},
         {{"name", "Body"},
          {"components",
           {{{"type", "BoxCollider"}, {"center", {0, 1, 0}}, {"size", {0.8, 2, 0.8}}},
            {{"type", "SkinnedMeshRenderer"}, {"bounds", {{"center", {0, 1, 0}}, {"size", {1, 2, 1}}}}}}}},
         {{"name", "Name_01"}, {"position", {0, 2.2, 0}}}});
    if (rootBuff) children.push_back({{"name", "RootBuff"}, {"position", {0, 2.5, 0}}});
    bundles_->templates[name] =
        std::make_shared<engine::GameObjectTemplate>(name, nlohmann::json{{"name", name}, {"children", children}});
  }
  GameBase::PoolModule& Pools() { return gm_->GetGameModule<GameBase::PoolModule>(ModuleName::Pool); }
  int Layer(const char* name) { return engine::Layers::NameToLayer(name); }
  // Answers the waiting loads, then runs a frame.
  void Arrive() {
    bundles_->AnswerAll();
    Step();
  }

  QueuedBundles* bundles_ = nullptr;
  Effects effects_{*this};
  engine::Navigation nav_{E()};
};

}  // namespace testing_support
