#pragma once

#include "battle/BattleComponentTypes.h"
#include "battle/OrvoBattleEngine.h"
#include "battle/OrvoCmtBase.h"
#include "battle/OrvoCmtTimeLineCtrl.h"
#include "battle/TimelineModule.h"
#include "engine/anim/AnimComponentTypes.h"
#include "engine/anim/Animation.h"
#include "engine/assets/Asset.h"
#include "engine/core/SceneFile.h"
#include "engine/world/WorldComponentTypes.h"
#include "frame/ModuleName.h"
#include "frame/PoolModule.h"
#include "scene/CameraModule.h"
#include "scene/OrvoActorCtrl.h"
#include "tests/support/FrameFixture.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

// A command that writes what reaches it, with the timeline's frame, to the fixture's event list:
// "a init", "a play 3", "a stop 5", "a stop! 5" (forced), "a show 0 2", "a pause 1 2".
class ProbeCommand : public OrvoCmtBase {
 public:
  static inline std::vector<std::string>* events = nullptr;
  std::string label;
  bool throwOnInit = false;
  bool stayStopped = false;  // Play leaves the command not playing

  void Init(OrvoCmtTimeLineCtrl& ctrl) override {
    OrvoCmtBase::Init(ctrl);
    Write("init");
    if (throwOnInit) throw std::runtime_error("probe init failed");
  }
  void Play() override {
    if (!stayStopped) OrvoCmtBase::Play();
    Write(fmt::format("play {}", Frame()));
  }
  void Stop(bool force) override {
    OrvoCmtBase::Stop(force);
    Write(fmt::format("{} {}", force ? "stop!" : "stop", Frame()));
  }
  void Show(bool show) override { Write(fmt::format("show {} {}", show ? 1 : 0, Frame())); }
  void OnPause(bool pause) override {
    OrvoCmtBase::OnPause(pause);
    Write(fmt::format("pause {} {}", pause ? 1 : 0, Frame()));
  }

 private:
  int Frame() const { return m_kTimeLineCtrl ? m_kTimeLineCtrl->GetCurrentFrame() : -1; }
  void Write(const std::string& what) {
    if (events) events->push_back(label + " " + what);
  }
};

// The frame with a real timeline module and camera module, the battle pause seen by the pools, the timeline component
// types and a probe command type ("TestProbe" {label, Start, End, throwOnInit, stayStopped}) for templates.
// Passes(n) runs n timeline steps (two 1/60 s frames each).
class TimelineFixture : public FrameFixture {
 protected:
  class Neighbours : public RecordingNeighbours {
   public:
    std::shared_ptr<GameModule> CreateModule(std::string_view name) override {
      if (name == ModuleName::Timeline) return std::make_shared<TimelineModule>();
      if (name == ModuleName::Camera) return std::make_shared<CameraModule>();
      return RecordingNeighbours::CreateModule(name);
    }
    bool IsBattlePaused() override { return OrvoBattleEngine::IsPause; }
    void InitializeTimeLineSync(engine::GameObject* o) override {
      if (auto* ctrl = o->GetComponent<OrvoCmtTimeLineCtrl>()) ctrl->PreloadSync();
    }
  };

  // Scripts as the frame fixture serves them, and the effect templates the test added.
  class Loader : public FolderScripts {
   public:
    explicit Loader(TimelineFixture& f) : FolderScripts("tests/fixtures/lua"), f_(f) {}
    engine::GameObjectTemplate* LoadPrefabSync(const std::string& name, const std::string&) override {
      for (auto& t : f_.effects_)
        if (t->Name() == name) return t.get();
      return nullptr;
    }

   private:
    TimelineFixture& f_;
  };

  TimelineFixture() {
    BundleLoader::Install(std::make_unique<Loader>(*this));
    engine::RegisterWorldComponentTypes();
    engine::RegisterAnimComponentTypes();
    RegisterBattleComponentTypes();
    engine::ComponentTypes::Register("TestProbe", [](engine::GameObject& o, const nlohmann::json& p) {
      auto* c = o.AddComponent<ProbeCommand>();
      c->label = p.value("label", std::string("?"));
      c->Start = p.value("Start", c->Start);
      c->End = p.value("End", c->End);
      c->throwOnInit = p.value("throwOnInit", false);
      c->stayStopped = p.value("stayStopped", false);
      return static_cast<engine::Component*>(c);
    });
    ProbeCommand::events = &events_;
    UseNeighbours(std::make_unique<Neighbours>());
    StartFrame();
  }
  ~TimelineFixture() override { ProbeCommand::events = nullptr; }

  GameBase::PoolModule& Pools() { return *gm_->FindGameModule<GameBase::PoolModule>(ModuleName::Pool); }
  TimelineModule& Module() { return *gm_->FindGameModule<TimelineModule>(ModuleName::Timeline); }

  // Pools a timeline template under its name, as the scripts' pooled preload does (each new instance
  // preloaded). `components` are the root's components after the controller, `ctrl` the controller's fields.
  void AddTimeline(const std::string& name, const std::string& ctrl, const std::string& components,
                   const std::string& children = "[]") {
    auto description = nlohmann::json::parse(
        fmt::format(R"({{"name": "{}", "components": [{{"type": "OrvoCmtTimeLineCtrl", {}}}, {}], "children": {}}})",
                    name, ctrl, components, children));
    templates_.push_back(std::make_shared<engine::GameObjectTemplate>(name, description));
    Pools().CreatePool(name, templates_.back().get(), 1, false, OrvoBattleEngine::GetSkillRoot(),
                       [](engine::GameObject* o) { BattleStage::Get().InitializeTimeLineSync(o); });
  }

  // An effect template that timeline templates can name as "Prefab".
  engine::GameObjectTemplate* AddEffect(const std::string& name, const std::string& description) {
    effects_.push_back(std::make_shared<engine::GameObjectTemplate>(name, nlohmann::json::parse(description)));
    return effects_.back().get();
  }

  OrvoCmtTimeLineCtrl* Play(const std::string& name, PlayTimeLineMode mode = PlayTimeLineMode::DEFAULT_MODE,
                            bool fromLoopStart = false, CameraAnimMode camera = CameraAnimMode::PLAY) {
    return OrvoBattleEngine::PlayTimeLine(name, owner_ ? &owner_->GetGameObject() : nullptr,
                                          target_ ? &target_->GetGameObject() : nullptr, mode, fromLoopStart, camera);
  }

  void Passes(int n) { Steps(2 * n); }

  // A character model with clips named after `name`, spawned for the force and slot at `position`.
  OrvoActorCtrl* MakeActor(const std::string& name, engine::Vector3 position, int force, int formation) {
    engine::GameObject* model = E().CreateObject(name);
    auto* animation = model->AddComponent<engine::Animation>();
    for (const char* suffix : {"_Idle_01", "_Hurt_01", "_Show_02", "_Skill_01"})
      animation->AddClip(std::make_shared<engine::AnimationClip>("Ani_" + name + suffix, 1.f));
    E().CreateObject("Socket_Cast", E().CreateObject("Body", model))->GetTransform().SetLocalPosition({0, 1, 0});
    model->GetTransform().SetPosition(position);
    auto* actor = model->AddComponent<OrvoActorCtrl>();
    actor->SetReleaseFunc([](engine::GameObject*) { return true; });
    actor->Initialize(formation, force);
    return actor;
  }

  std::vector<std::string> events_;
  std::vector<std::shared_ptr<engine::GameObjectTemplate>> templates_;
  std::vector<std::shared_ptr<engine::GameObjectTemplate>> effects_;
  OrvoActorCtrl* owner_ = nullptr;
  OrvoActorCtrl* target_ = nullptr;
};

}  // namespace testing_support
