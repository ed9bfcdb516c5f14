#pragma once

#include <benchmark/benchmark.h>

// Heap allocations made by the process so far (every benchmark program counts them).
long long AllocationCount();

// Reports the allocations since `before`, per iteration of `state`, as the counter `name`.
// (Benchmarks timed side by side take the count RunSideBySide returns instead: it leaves out the library's own.)
inline void ReportAllocations(benchmark::State& state, long long before, const char* name) {
  state.counters[name] =
      benchmark::Counter(static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations()));
}
