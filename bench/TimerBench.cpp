// 10,000 timers in one manager, ticked once per frame: time per timer per tick (the "per_timer" counter).
#include "frame/TimerMgr.h"

#include <benchmark/benchmark.h>

namespace {

void TickTenThousand(benchmark::State& state, float interval) {
  TimerMgr mgr;
  long long fired = 0;
  for (int i = 0; i < 10000; ++i) mgr.Wait(0.f, -1.f, interval, [&fired] { ++fired; });
  for (auto _ : state) mgr.OnUpdate(1.f / 60);
  benchmark::DoNotOptimize(fired);
  state.counters["per_timer"] = benchmark::Counter(static_cast<double>(state.iterations()) * 10000,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Every timer fires on every tick.
void BM_TenThousandTimersEveryTick(benchmark::State& state) { TickTenThousand(state, -1.f); }
BENCHMARK(BM_TenThousandTimersEveryTick);

// Every timer fires four times a second: most ticks only count.
void BM_TenThousandTimersInterval(benchmark::State& state) { TickTenThousand(state, 0.25f); }
BENCHMARK(BM_TenThousandTimersInterval);

}  // namespace
