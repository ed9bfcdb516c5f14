#pragma once

#include "engine/anim/AnimComponentTypes.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/core/Layers.h"
#include "engine/storage/Files.h"
#include "engine/world/Camera.h"
#include "frame/LuaManager.h"
#include "scene/CameraModule.h"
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

#include <cctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The frame with a bundle loader whose template loads wait for the test, the battle stage's actors
// (OrvoActorCtrl on every pooled model), a recording effect and timeline stage, and a navigation mesh over a
// 40 x 40 floor around the origin. The model templates "Mossling" and "Hero" have idle and walk clips, a
// "Shadow" child, a body with a box collider and a renderer, and the sockets "RootBuff" (Hero only) and
// "Name_01".
class DollFixture : public FrameFixture {
 protected:
  struct Stage : RecordingNeighbours {
    std::shared_ptr<GameModule> CreateModule(std::string_view name) override {
      if (name == ModuleName::Camera) return std::make_shared<CameraModule>();
      return RecordingNeighbours::CreateModule(name);
    }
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
    GameBase::PoolCtrl* PlayDungeonTimeLine(const std::string& name, engine::GameObject* caster,
                                            engine::GameObject*) override {
      calls.push_back("play " + name);
      auto* timeline = f.E().CreateObject(name)->AddComponent<GameBase::PoolCtrl>();
      playing.emplace_back(timeline, caster);
      return timeline;
    }
    void StopTimeLine(GameBase::PoolCtrl* timeline, bool force) override {
      calls.push_back(std::string("stop ") + (timeline ? timeline->Name() : "none") + (force ? " force" : ""));
      End(timeline);
    }
    bool IsTimeLinePlaying(GameBase::PoolCtrl* timeline, engine::GameObject* caster) override {
      for (auto& [t, c] : playing)
        if (t.Get() == timeline && c.Get() == caster) return true;
      return false;
    }
    // The timeline reaches its end by itself (it would be back in its pool).
    void End(GameBase::PoolCtrl* timeline) {
      std::erase_if(playing, [timeline](const auto& p) { return p.first.Get() == timeline; });
    }
    DollFixture& f;
    std::vector<std::string> calls;
    std::vector<std::pair<engine::Ref<GameBase::PoolCtrl>, engine::Ref<engine::GameObject>>> playing;
  };

  // Queued templates, and the scripts of the test fixtures' folder.
  struct Bundles : QueuedBundles {
    std::optional<std::vector<uint8_t>> LoadLua(const std::string& name) override { return scripts.LoadLua(name); }
    FolderScripts scripts{"tests/fixtures/lua"};
  };

  void SetUp() override {
    auto owned = std::make_unique<Bundles>();
    bundles_ = owned.get();
    BundleLoader::Install(std::move(owned));
    ResourceManager::Reset();
    engine::RegisterWorldComponentTypes();
    engine::RegisterCanvasComponentTypes();
    engine::RegisterAnimComponentTypes();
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
    nlohmann::json clips =
        nlohmann::json::array({{{"name", "Ani_" + name + "_Idle_01"}, {"length", 2}, {"wrapMode", "Loop"}},
                               {{"name", "Ani_" + name + "_Run_01"}, {"length", 0.8}, {"wrapMode", "Loop"}}});
    nlohmann::json components = nlohmann::json::array({{{"type", "Animation"}, {"clips", clips}}});
    bundles_->templates[name] = std::make_shared<engine::GameObjectTemplate>(
        name, nlohmann::json{{"name", name}, {"components", components}, {"children", children}});
  }
  // The five bubble templates of the content tree, served by the bundle loader.
  void AddBubbleTemplates() {
    for (const char* name : {"UI_BubbleInfo_Item", "UI_BubblePlayerName_Item", "UI_BubbleWord_Item",
                             "UI_BubbleTarnokTitle_Item", "UI_BubbleDrawEquip_Item"}) {
      std::string lower = name;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      auto text = engine::Files::ReadText("content/bundles/" + lower + "/" + name + ".prefab");
      bundles_->templates[name] = std::make_shared<engine::GameObjectTemplate>(name, nlohmann::json::parse(*text));
    }
  }
  // The main camera at the origin looking along +z.
  engine::Camera* MakeMainCamera() {
    engine::GameObject* o = E().CreateObject("Main Camera");
    o->SetTag("MainCamera");
    return o->AddComponent<engine::Camera>();
  }
  // The script host, with "EventManager.OnGlobalEvent" writing down its first argument.
  void StartScripts() {
    lua_ = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua);
    lua_->InitStart();
    lua_->DoString(R"(
      events = {}
      EventManager = EventManager or {}
      function EventManager.OnGlobalEvent(name) events[#events + 1] = name end
    )");
  }
  // The script events since the last call, joined by " | ".
  std::string ScriptEvents() {
    lua_->DoString("__out = table.concat(events, ' | '); events = {}");
    lua_State* L = lua_->lua->L();
    lua_getglobal(L, "__out");
    std::string s = lua_tostring(L, -1);
    lua_pop(L, 1);
    return s;
  }
  GameBase::PoolModule& Pools() { return gm_->GetGameModule<GameBase::PoolModule>(ModuleName::Pool); }
  int Layer(const char* name) { return engine::Layers::NameToLayer(name); }
  // Answers the waiting loads, then runs a frame.
  void Arrive() {
    bundles_->AnswerAll();
    Step();
  }

  QueuedBundles* bundles_ = nullptr;
  LuaManager* lua_ = nullptr;
  Effects effects_{*this};
  engine::Navigation nav_{E()};
};

}  // namespace testing_support
