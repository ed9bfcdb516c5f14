#pragma once

#include "frame/GameModule.h"

#include <cstdint>
#include <functional>
#include <set>

// A game module that turns fixed steps into the scripts' logic frames (one every INTERVAL steps) and fires
// the time points (logic-frame numbers) that scripts register, through one callback both timers share.
class ScriptTimer : public GameModule {
 public:
  using OnTimeCallback = std::function<void(uint64_t time_point, bool scalable)>;
  using GameModule::OnUpdate;

  // Sets the callback of both timers, replacing the previous one (an empty one unsets it).
  static void RegisterOnTimeCallback(OnTimeCallback call_back);
  // Adds the point (once) and returns it.
  uint64_t Register(uint64_t time_point);
  // Fires every point <= now once per registration, also points the callback registers meanwhile that are
  // already due (the point being fired included). Without a callback a due point is dropped with a warning.
  // A callback's exception reaches the caller; the point it was called for is gone, the others stay.
  void OnUpdate(uint64_t now);
  // Drops every time point; the logic-frame counter keeps its value.
  virtual void Reset() { _time_points.clear(); }

  bool IsScalable() const { return _scalable; }
  size_t TimePointCount() const { return _time_points.size(); }

 protected:
  explicit ScriptTimer(bool scalable) : _scalable(scalable) {}
  // Counts a logic frame when `frame` is INTERVAL steps past PrevFrame and fires what is due then.
  void Step(uint64_t frame, uint64_t interval, uint64_t& PrevFrame, int& counter);
  void _OnTimePoint(uint64_t time_point);

  std::set<uint64_t> _time_points;
  bool _scalable;
};
