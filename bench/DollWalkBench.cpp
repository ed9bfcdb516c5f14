// A frame of 100 dolls walking back and forth over the navigation mesh, each with its walking controller and a
// name bubble facing the camera: time per frame and heap allocations per frame in the steady state (goal 0).
// The baseline does the frame's work by hand on the same dolls: the navigation step, the models put on their
// nodes and the name objects placed over the heads, facing the camera and sized by depth.
#include "bench/support/AllocationCounter.h"
#include "bench/support/SideBySide.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/canvas/CanvasComponentTypes.h"
#include "engine/world/Camera.h"
#include "engine/world/Navigation.h"
#include "engine/world/WorldComponentTypes.h"
#include "frame/BattleStage.h"
#include "frame/Main.h"
#include "frame/ManagerName.h"
#include "frame/ModuleName.h"
#include "frame/ResourceManager.h"
#include "frame/SubsystemMakers.h"
#include "scene/BubbleInfo.h"
#include "scene/CameraModule.h"
#include "scene/OrvoActorCtrl.h"
#include "scene/PlayerMoveController.h"
#include "scene/SceneDollBase.h"
#include "tests/support/QueuedBundles.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kDt = 1.0 / 60;
constexpr int kDolls = 100;

// Only the camera gets its real module; every other name gets a plain GameModule, which keeps the
// other modules' work out of the frame.
struct Makers : SubsystemMakers {
  std::shared_ptr<GameModule> CreateModule(std::string_view name) override {
    if (name == ModuleName::Camera) return std::make_shared<CameraModule>();
    return std::make_shared<GameModule>();
  }
};

struct Actors : BattleStage {
  GameBase::PoolCtrl* AttachActor(engine::GameObject* instance, int formationId, int forceId,
                                  std::function<bool(engine::GameObject*)> release) override {
    // An instance that already carries the actor component keeps it and is only initialised again,
    // so it never gets a second one here.
    auto* actor = instance->GetComponent<OrvoActorCtrl>();
    if (!actor) actor = instance->AddComponent<OrvoActorCtrl>();
    actor->SetReleaseFunc(std::move(release));
    actor->Initialize(formationId, forceId);
    return actor;
  }
};

void BM_HundredWalkingDollsWithNames(benchmark::State& state) {
  // Each run starts from a clean process: the resource layer's requests and the shared bubble canvas of an
  // earlier run are gone with its engine.
  engine::ProcessState::Reset();
  engine::Logger::SetConsole(false);
  engine::RegisterWorldComponentTypes();
  engine::RegisterCanvasComponentTypes();
  Makers makers;
  Actors actors;
  // Makers and stage are handed over as pointers to locals of this function, which is why both are
  // replaced by null before it returns.
  SubsystemMakers::Install(&makers);
  BattleStage::Install(&actors);
  auto owned = std::make_unique<testing_support::QueuedBundles>();
  // Taken before the move below empties the owning pointer; the setup still needs it to add
  // templates and to answer queued requests.
  testing_support::QueuedBundles* bundles = owned.get();
  BundleLoader::Install(std::move(owned));
  // Name_01 sits 2 units above the root, the same offset the baseline adds by hand when it places
  // a name.
  bundles->templates["Walker"] = std::make_shared<engine::GameObjectTemplate>(
      "Walker", nlohmann::json::parse(R"({"name": "Walker", "children": [{"name": "Name_01", "position": [0, 2, 0]},
        {"name": "Body", "components": [{"type": "MeshRenderer"}]}]})"));
  bundles->templates["UI_BubblePlayerName_Item"] = std::make_shared<engine::GameObjectTemplate>(
      "UI_BubblePlayerName_Item",
      nlohmann::json::parse(R"({"name": "UI_BubblePlayerName_Item", "children": [{"name": "Node_Bubble",
        "children": [{"name": "Text_UserName", "components": [{"type": "Text"}]}]}]})"));
  bundles->AddTemplate("SSS_BHeroAudio_Move");
  {
    // These live in an inner scope so that the engine is gone before the loader, stage and makers
    // are uninstalled at the end.
    engine::ManualClock clock;
    engine::ManualWallClock wall;
    engine::Engine engine(clock, wall);
    engine::Navigation navigation(engine);
    auto step = [&] {
      clock.Advance(kDt);
      engine.Step(kDt);
    };
    engine::GameObject* floor = engine.CreateObject("floor");
    // For a slab centred on its object, 0.2 thick at y -0.1 puts the top at y 0, the height at
    // which the dolls are added.
    floor->GetTransform().SetPosition({0, -0.1f, 0});
    floor->AddComponent<engine::NavMeshSource>()->size = {80, 0.2f, 80};
    navigation.Build();
    engine.CreateObject(ManagerName::Game)->AddComponent<Main>();
    step();
    engine::GameObject* cameraObj = engine.CreateObject("Main Camera");
    cameraObj->SetTag("MainCamera");
    cameraObj->GetTransform().SetPosition({0, 20, -40});
    cameraObj->GetTransform().SetEulerAngles({25, 0, 0});
    engine::Camera* camera = cameraObj->AddComponent<engine::Camera>();
    SceneDollBase* scene = engine.CreateObject("Scene")->AddComponent<SceneDollBase>();
    std::vector<DollControl*> dolls;
    for (int i = 0; i < kDolls; ++i) {
      // A grid of ten by ten, 6 units apart and centred on the origin: doll 0 stands at (-27,
      // -27), doll 37 at (15, -9) and doll 99 at (27, 27).
      float x = static_cast<float>(i % 10) * 6 - 27, z = static_cast<float>(i / 10) * 6 - 27;
      dolls.push_back(scene->AddModelDollAsync("Walker", 100, "walker" + std::to_string(i), nullptr, {x, 0, z},
                                               DollTypeEnum::OtherPlayer, true, false, false, nullptr));
    }
    // Answers the model requests queued by the loop above; the step then gives the engine a frame
    // before controllers are added to the dolls.
    bundles->AnswerAll();
    step();
    std::vector<PlayerMoveController*> walkers;
    for (int i = 0; i < kDolls; ++i) {
      auto* c = dolls[static_cast<size_t>(i)]->GetGameObject().AddComponent<PlayerMoveController>();
      c->SetPlayerName("Walker " + std::to_string(i), true, 0, 0.1f);
      // Walk 4 units along x and back, again and again.
      c->StopMoveFunc = [](PlayerMoveController* self, engine::Vector3 at, engine::GameObject*) {
        // The sign of x picks the direction: from -3 the next goal is 1, and from 1 it is -3. A
        // doll far from the middle therefore walks toward x = 0 in several legs before it swings
        // around it, which keeps it on the floor.
        bool inStop = false;
        self->GotoTarget(at + engine::Vector3(at.x < 0 ? 4.f : -4.f, 0, 0), false, inStop);
      };
      walkers.push_back(c);
    }
    step();
    // A second round of answers, for what was requested since the first, such as the name bubbles.
    bundles->AnswerAll();
    for (int warm = 0; warm < 10; ++warm) step();
    for (PlayerMoveController* c : walkers) {
      c->SetStoppingDistance(0.5f);
      bool inStop = false;
      engine::Vector3 at = c->GetTransform().Position();
      // This first walk sets the chain going; later ones are started by StopMoveFunc.
      c->GotoTarget(at + engine::Vector3(4, 0, 0), false, inStop);
    }
    // 600 steps of 1/60 second are 10 simulated seconds, run before timing so that first-time
    // allocations do not count against the steady state.
    for (int warm = 0; warm < 600; ++warm) step();  // several walks each way: every path shape seen

    // The baseline dereferences each doll's model and bubble root without a check, so a missing
    // one must end the run here.
    for (size_t i = 0; i < dolls.size(); ++i)
      if (!dolls[i]->ModelObj() || !walkers[i]->BubblePlayerName()->UIRootObj()) {
        state.SkipWithError(dolls[i]->ModelObj() ? "a doll has no name bubble" : "a doll has no model");
        break;
      }
    auto ours = step;
    auto baseline = [&] {
      // The baseline bypasses engine.Step, so it has to move the clock itself. Both sides drive
      // the same dolls, and each continues from where the other left them.
      clock.Advance(kDt);
      navigation.Step(static_cast<float>(kDt));
      const engine::Transform& ct = camera->GetTransform();
      for (size_t i = 0; i < dolls.size(); ++i) {
        DollControl* d = dolls[i];
        engine::Transform& node = d->GetTransform();
        engine::Transform& model = d->ModelObj()->GetTransform();
        model.SetPosition(node.Position());
        model.SetLocalRotation(node.LocalRotation());
        engine::GameObject* name = walkers[i]->BubblePlayerName()->UIRootObj();
        engine::Transform& t = name->GetTransform();
        t.SetPosition(node.Position() + engine::Vector3(0, 2, 0));
        t.SetRotation(ct.Rotation());
        // Depth is measured along the camera's forward axis, not as straight distance. Scale grows
        // in proportion, 2 at depth 40 and 1 at depth 20, which cancels the shrinking of a
        // perspective view.
        float depth = std::fabs(glm::dot(ct.Forward(), t.Position() - ct.Position()));
        t.SetLocalScale(engine::Vector3(depth * 0.05f));
      }
    };
    if (state.error_occurred()) {
      // After SkipWithError this loop ends without running an iteration, so neither side is
      // called.
      for (auto _ : state) {}
    } else {
      state.counters["allocs_per_frame"] = RunSideBySide(state, ours, baseline);
      // Has to follow RunSideBySide, which fills in ours_ns; 500,000 ns a frame would give 5,000
      // per doll.
      state.counters["per_doll_ns"] = state.counters["ours_ns"].value / kDolls;
    }
    // Shut down while the loader, stage and makers are still installed, so that teardown can still
    // reach them.
    engine.Shutdown();
  }
  BundleLoader::Install(nullptr);
  BattleStage::Install(nullptr);
  SubsystemMakers::Install(nullptr);
}
BENCHMARK(BM_HundredWalkingDollsWithNames);

}  // namespace
