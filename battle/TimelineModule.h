#pragma once

#include "frame/GameModule.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Steps the playing skill timelines: one pass for every INTERVAL scaled fixed steps (30 passes per second
// of scaled time), each registered step action once per pass, in registration order.
class TimelineModule : public GameModule {
 public:
  // A step action; two registrations are the same action when they share the pointer.
  using Action = std::shared_ptr<const std::function<void()>>;

  // Scaled fixed step at which the last pass ran; shared by every module.
  static uint64_t PrevFrame;
  static uint64_t INTERVAL;

  TimelineModule();

  // Appends the action (a second registration makes a second entry); null is ignored.
  void RegisterUpdate(const Action& action);
  // Removes the first entry of the action, after the pass when one is running; null is ignored.
  void UnRegisterUpdate(const Action& action);
  // A pass when INTERVAL steps have gone by since the last one; PrevFrame then moves on by INTERVAL, so a
  // step count that ran ahead is caught up at one pass per call.
  void OnScaledFixedUpdate(uint64_t frame) override;

  size_t ActionCount() const { return _actions.size(); }

 private:
  static void RemoveFirst(std::vector<Action>& list, const Action& action);

  std::vector<Action> _actions;
  std::vector<Action> _removeList;
  bool _isUpdating = false;
};
