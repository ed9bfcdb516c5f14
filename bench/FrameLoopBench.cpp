// One frame of the game manager with its modules, and one engine Step with 1,000 per-frame components:
// time per frame and heap allocations per frame (the steady state should allocate nothing). A step costs
// the components that have work: 100,000 components of which 1,000 have an Update against those 1,000 alone.
#include "app/GameWiring.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/world/Camera.h"
#include "frame/AppFacade.h"
#include "frame/GameManager.h"
#include "frame/Main.h"
#include "frame/ManagerName.h"
#include "frame/StartUpCommand.h"

#include "bench/support/AllocationCounter.h"
#include "bench/support/SideBySide.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Ticker : engine::Component {
  long long ticks = 0;
  void Update() override { ++ticks; }
};

void BM_EngineStep1000Components(benchmark::State& state) {
  engine::Logger::SetConsole(false);
  engine::ManualClock clock;
  engine::ManualWallClock wall;
  engine::Engine engine(clock, wall);
  for (int i = 0; i < 1000; ++i) engine.CreateObject("ticker")->AddComponent<Ticker>();
  engine.Step(1.0 / 60);
  long long before = AllocationCount();
  for (auto _ : state) engine.Step(1.0 / 60);
  ReportAllocations(state, before, "allocs/frame");
}
BENCHMARK(BM_EngineStep1000Components);

struct Idle : engine::Component {};

// Ours: 1,000 tickers among 99,000 idle components (on objects of their own); baseline: the 1,000 alone.
// Argument 0 spreads the tickers over the crowd (one in 100, so each one is a cache miss), 1 creates them
// first (in memory together, as in the baseline): the gap between the two is memory, not engine work.
void BM_EngineStepAmongIdleComponents(benchmark::State& state) {
  bool together = state.range(0) == 1;
  engine::Logger::SetConsole(false);
  engine::ManualClock clock;
  engine::ManualWallClock wall;
  engine::Engine crowded(clock, wall);
  for (int i = 0; i < 100000; ++i) {
    engine::GameObject* o = crowded.CreateObject("o");
    if (together ? i < 1000 : i % 100 == 0) o->AddComponent<Ticker>();
    else o->AddComponent<Idle>();
  }
  engine::Engine alone(clock, wall);
  for (int i = 0; i < 1000; ++i) alone.CreateObject("ticker")->AddComponent<Ticker>();
  crowded.Step(1.0 / 60);
  alone.Step(1.0 / 60);
  RunSideBySide(
      state, [&] { crowded.Step(1.0 / 60); }, [&] { alone.Step(1.0 / 60); });
}
BENCHMARK(BM_EngineStepAmongIdleComponents)->Arg(0)->Arg(1);

// The frame with its game manager started, the manager's object driving the game manager's hooks alone.
struct GameManagerFrame {
  engine::ManualClock clock;
  engine::ManualWallClock wall;
  GameWiring wiring;
  std::unique_ptr<engine::Engine> engine;

  GameManagerFrame() {
    engine::Logger::SetConsole(false);
    // The benchmark runs its body more than once: start each run from a fresh start-up command.
    AppFacade::Instance().RegisterCommand("StartUp", CommandTypeOf<StartUpCommand>());
    engine = std::make_unique<engine::Engine>(clock, wall);
    engine->CreateObject(ManagerName::Game)->AddComponent<Main>();
    engine->Step(0);
    auto* gm = AppFacade::Instance().GetManager<GameManager>(ManagerName::Game);
    for (engine::Component* c : gm->GetGameObject().Components())
      if (c != gm) c->SetEnabled(false);
  }
  ~GameManagerFrame() { engine.reset(); }
  void Step() { engine->Step(1.0 / 60); }
};

// An idle frame of the game manager: fixed steps of its seven modules, their update and late passes.
void BM_GameManagerFrame(benchmark::State& state) {
  GameManagerFrame frame;
  frame.Step();
  long long before = AllocationCount();
  for (auto _ : state) frame.Step();
  ReportAllocations(state, before, "allocs/frame");
}
BENCHMARK(BM_GameManagerFrame);

// The same idle frame among 10,000 objects without hooks (children of one root, before the main camera in
// the scenes' walk) against the frame with that root inactive, the objects out of every pass and walk: what
// the frame's look-ups (the camera module's main camera twice a frame) pay for the objects. Goal: ours
// under 1 us and no allocation.
void BM_GameManagerFrameAmongObjects(benchmark::State& state) {
  GameManagerFrame frame;
  engine::GameObject* crowd = frame.engine->CreateObject("Crowd");
  for (int i = 0; i < 10000; ++i) frame.engine->CreateObject("o", crowd);
  engine::GameObject* camera = frame.engine->CreateObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->AddComponent<engine::Camera>();
  frame.Step();
  double allocations = RunSideBySide(
      state, [&] { frame.Step(); }, [&] { frame.Step(); }, [&] { crowd->SetActive(true); },
      [&] { crowd->SetActive(false); });
  state.counters["allocs/frame"] = allocations;
}
BENCHMARK(BM_GameManagerFrameAmongObjects);

}  // namespace
