#pragma once

#include "bench/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <chrono>

// Times our work and a baseline doing the same work on the same data, alternately within one run, and
// reports both per iteration and their ratio as the counters "ours_ns", "baseline_ns" and "ratio"
// (ours / baseline: below 1 is faster than the baseline). Returns the heap allocations per iteration made by
// our work alone (the benchmark library's own and the baseline's are not counted).
// `enterOurs` and `enterBaseline` run untimed before each side's turn (to make that side's state the current one).
template <class Ours, class Baseline, class EnterOurs, class EnterBaseline>
double RunSideBySide(benchmark::State& state, Ours&& ours, Baseline&& baseline, EnterOurs&& enterOurs,
                     EnterBaseline&& enterBaseline) {
  using Clock = std::chrono::steady_clock;
  Clock::duration oursTime{}, baselineTime{};
  long long oursAllocations = 0;
  bool oursFirst = true;
  for (auto _ : state) {
    // Alternating the order keeps warm caches from always favouring the second.
    for (int turn = 0; turn < 2; ++turn) {
      bool runOurs = (turn == 0) == oursFirst;
      if (runOurs) enterOurs();
      else enterBaseline();
      long long allocationsBefore = AllocationCount();
      auto start = Clock::now();
      if (runOurs) ours();
      else baseline();
      (runOurs ? oursTime : baselineTime) += Clock::now() - start;
      if (runOurs) oursAllocations += AllocationCount() - allocationsBefore;
    }
    oursFirst = !oursFirst;
  }
  double n = static_cast<double>(state.iterations());
  double oursNs = std::chrono::duration<double, std::nano>(oursTime).count() / n;
  double baselineNs = std::chrono::duration<double, std::nano>(baselineTime).count() / n;
  state.counters["ours_ns"] = oursNs;
  state.counters["baseline_ns"] = baselineNs;
  state.counters["ratio"] = baselineNs > 0 ? oursNs / baselineNs : 0;
  return n > 0 ? static_cast<double>(oursAllocations) / n : 0;
}

template <class Ours, class Baseline>
double RunSideBySide(benchmark::State& state, Ours&& ours, Baseline&& baseline) {
  return RunSideBySide(
      state, ours, baseline, [] {}, [] {});
}
