// One frame of the game manager with its modules, and one engine Step with 1,000 per-frame components:
// time per frame and heap allocations per frame (the steady state should allocate nothing). A step costs
// the components that have work: 100,000 components of which 1,000 have an Update against those 1,000 alone.
#include "app/GameWiring.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "frame/AppFacade.h"
#include "frame/GameManager.h"
#include "frame/Main.h"
#include "frame/ManagerName.h"
#include "frame/StartUpCommand.h"

#include "bench/support/AllocationCounter.h"
#include "bench/support/SideBySide.h"

#include <benchmark/benchmark.h>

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

// An idle frame of the game manager: fixed steps of its seven modules, their update and late passes.
void BM_GameManagerFrame(benchmark::State& state) {
  engine::Logger::SetConsole(false);
  engine::ManualClock clock;
  engine::ManualWallClock wall;
  GameWiring wiring;
  // The benchmark runs this body more than once: start each run from a fresh start-up command.
  AppFacade::Instance().RegisterCommand("StartUp", CommandTypeOf<StartUpCommand>());
  {
    engine::Engine engine(clock, wall);
    engine.CreateObject(ManagerName::Game)->AddComponent<Main>();
    engine.Step(0);
    auto* gm = AppFacade::Instance().GetManager<GameManager>(ManagerName::Game);
    engine::GameObject& root = gm->GetGameObject();
    // Only the game manager's own frame work: drive its hooks through a one-object engine step.
    for (engine::Component* c : root.Components())
      if (c != gm) c->SetEnabled(false);
    engine.Step(1.0 / 60);
    long long before = AllocationCount();
    for (auto _ : state) engine.Step(1.0 / 60);
    ReportAllocations(state, before, "allocs/frame");
  }
}
BENCHMARK(BM_GameManagerFrame);

}  // namespace
