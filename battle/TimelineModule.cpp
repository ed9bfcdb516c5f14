#include "battle/TimelineModule.h"

#include "engine/core/ProcessState.h"

#include <algorithm>

uint64_t TimelineModule::PrevFrame = 0;
uint64_t TimelineModule::INTERVAL = 2;

TimelineModule::TimelineModule() {
  _actions.reserve(64);
  _removeList.reserve(8);
}

void TimelineModule::RegisterUpdate(const Action& action) {
  if (action) _actions.push_back(action);
}

void TimelineModule::UnRegisterUpdate(const Action& action) {
  if (!action) return;
  if (_isUpdating) _removeList.push_back(action);
  else RemoveFirst(_actions, action);
}

void TimelineModule::RemoveFirst(std::vector<Action>& list, const Action& action) {
  auto it = std::find(list.begin(), list.end(), action);
  if (it != list.end()) list.erase(it);
}

void TimelineModule::OnScaledFixedUpdate(uint64_t frame) {
  if (frame - PrevFrame < INTERVAL) return;
  PrevFrame += INTERVAL;
  _isUpdating = true;
  const size_t count = _actions.size();
  for (size_t i = 0; i < count; ++i) {
    // A copy: an action that registers another may grow the list under it.
    const Action action = _actions[i];
    (*action)();
  }
  _isUpdating = false;
  while (!_removeList.empty()) {
    RemoveFirst(_actions, _removeList.back());
    _removeList.pop_back();
  }
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  TimelineModule::PrevFrame = 0;
  TimelineModule::INTERVAL = 2;
});
}  // namespace
