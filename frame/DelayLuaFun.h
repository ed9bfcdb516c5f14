#pragma once

#include <functional>
#include <memory>

// A pooled holder of a click function, with the frame's one global click debounce: a debounced click
// within `Interval` seconds of game time after the last one anywhere is dropped.
class DelayLuaFun {
 public:
  static constexpr double Interval = 0.2;

  // A holder from the pool. Release() gives it back cleared (no function, debounce on).
  static std::unique_ptr<DelayLuaFun> Get();
  static void Release(std::unique_ptr<DelayLuaFun> holder);

  // The shared clock: SetNow stamps it, ClearTime lets the next click pass.
  static void SetNow();
  static void ClearTime();
  static bool IsInCountDown();

  std::function<void()> Func;
  bool EnableDelay = true;

  bool CanInvoke() const { return !EnableDelay || !IsInCountDown(); }
  // Calls Func (when set) and stamps the clock, unless the click is debounced.
  void Invoke();
  bool CanInvokeToggle() const;
  // For toggles: this holder's own clock; true when Func ran.
  bool InvokeToggle();

 private:
  static double Now();
  static double _prevTime;
  double _prevToggleTime = 0;
};
