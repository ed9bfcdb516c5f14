// A pooled spawn and release against creating and destroying the same object tree from its template:
// time per cycle and heap allocations per pooled cycle (the steady state should allocate nothing).
#include "engine/assets/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "frame/GameObjectPool.h"

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>



namespace {

// An effect-sized tree: a root with three children, one of them with two of its own.
nlohmann::json Tree() {
  return nlohmann::json::parse(R"({"name": "Effect", "children": [
    {"name": "a"}, {"name": "b", "children": [{"name": "b1"}, {"name": "b2"}]}, {"name": "c"}]})");
}

void BM_PooledSpawnRelease(benchmark::State& state) {
  engine::Logger::SetConsole(false);
  engine::ManualClock clock;
  engine::ManualWallClock wall;
  engine::Engine engine(clock, wall);
  engine::GameObjectTemplate prefab("Effect", Tree());
  engine::GameObject* parent = engine.CreateObject("Parent");
  GameBase::GameObjectPool pool("Effect", &prefab, 1, nullptr, false, parent, false);
  pool.UnSpawn(pool.Spawn(engine::Vector3(0.f), engine::math::Identity()));
  long long before = AllocationCount();
  for (auto _ : state) {
    engine::GameObject* o = pool.Spawn(engine::Vector3(1.f), engine::math::Identity());
    pool.UnSpawn(o);
  }
  state.counters["allocs/cycle"] =
      benchmark::Counter(static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PooledSpawnRelease);

void BM_CreateDestroy(benchmark::State& state) {
  engine::Logger::SetConsole(false);
  engine::ManualClock clock;
  engine::ManualWallClock wall;
  engine::Engine engine(clock, wall);
  engine::GameObjectTemplate prefab("Effect", Tree());
  engine::GameObject* parent = engine.CreateObject("Parent");
  for (auto _ : state) {
    engine::GameObject* o = prefab.Instantiate(engine, parent);
    o->GetTransform().SetPosition(engine::Vector3(1.f));
    engine.DestroyImmediate(o);
  }
}
BENCHMARK(BM_CreateDestroy);

}  // namespace
