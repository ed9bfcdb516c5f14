#include "frame/ScriptTimer.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace {

ScriptTimer::OnTimeCallback& SharedCallback() {
  static ScriptTimer::OnTimeCallback callback;
  return callback;
}

}  // namespace

void ScriptTimer::RegisterOnTimeCallback(OnTimeCallback call_back) { SharedCallback() = std::move(call_back); }

uint64_t ScriptTimer::Register(uint64_t time_point) {
  _time_points.insert(time_point);
  return time_point;
}

void ScriptTimer::_OnTimePoint(uint64_t time_point) {
  // A copy: the callback may replace itself while it runs.
  const OnTimeCallback callback = SharedCallback();
  if (!callback) {
    engine::LogWarning("ScriptTimer: time point {} is due but no callback is registered; dropped", time_point);
    return;
  }
  callback(time_point, _scalable);
}

void ScriptTimer::OnUpdate(uint64_t now) {
  // The set is ordered, so the due points are at its front; the scan restarts after each firing because
  // the callback may register points. A point leaves the set before its callback runs, so the callback
  // registering it again gets a firing of its own.
  while (!_time_points.empty() && *_time_points.begin() <= now) {
    const uint64_t point = *_time_points.begin();
    _time_points.erase(_time_points.begin());
    _OnTimePoint(point);
  }
}

void ScriptTimer::Step(uint64_t frame, uint64_t interval, uint64_t& PrevFrame, int& counter) {
  if (frame - PrevFrame < interval) return;
  PrevFrame += interval;
  counter = static_cast<int>(static_cast<uint32_t>(counter) + 1u);
  OnUpdate(static_cast<uint64_t>(static_cast<int64_t>(counter)));
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { SharedCallback() = nullptr; });
}  // namespace
