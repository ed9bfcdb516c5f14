// A pooled spawn and release against creating and destroying the same object tree from its template:
// time per cycle and heap allocations per pooled cycle (the steady state should allocate nothing).
#include "engine/assets/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "frame/GameObjectPool.h"

#include "bench/support/AllocationCounter.h"

#include <nlohmann/json.hpp>

#include <benchmark/benchmark.h>

namespace {

// An effect-sized tree: a root with three children, one of them with two of its own.
nlohmann::json Tree() {
  return nlohmann::json::parse(R"({"name": "Effect", "children": [
    {"name": "a"}, {"name": "b", "children": [{"name": "b1"}, {"name": "b2"}]}, {"name": "c"}]})");
}

// An engine on a manual clock with the effect template and a parent for its instances.
struct EffectScene {
  engine::ManualClock clock;
  engine::ManualWallClock wall;
  engine::Engine engine{clock, wall};
  engine::GameObjectTemplate prefab{"Effect", Tree()};
  engine::GameObject* parent = engine.CreateObject("Parent");
  EffectScene() { engine::Logger::SetConsole(false); }
};

void BM_PooledSpawnRelease(benchmark::State& state) {
  EffectScene s;
  GameBase::GameObjectPool pool("Effect", &s.prefab, 1, nullptr, false, s.parent, false);
  pool.UnSpawn(pool.Spawn(engine::Vector3(0.f), engine::math::Identity()));
  long long before = AllocationCount();
  for (auto _ : state) {
    engine::GameObject* o = pool.Spawn(engine::Vector3(1.f), engine::math::Identity());
    pool.UnSpawn(o);
  }
  ReportAllocations(state, before, "allocs/cycle");
}
BENCHMARK(BM_PooledSpawnRelease);

void BM_CreateDestroy(benchmark::State& state) {
  EffectScene s;
  for (auto _ : state) {
    engine::GameObject* o = s.prefab.Instantiate(s.engine, s.parent);
    o->GetTransform().SetPosition(engine::Vector3(1.f));
    s.engine.DestroyImmediate(o);
  }
}
BENCHMARK(BM_CreateDestroy);

}  // namespace
