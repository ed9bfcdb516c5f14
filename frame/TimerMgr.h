#pragma once

#include "frame/Timer.h"

#include <functional>
#include <memory>
#include <vector>

// A list of timers that its owner ticks from its own per-frame hook. The manager and the callers who keep
// a returned timer share it; a timer removed from the list is never ticked again.
class TimerMgr {
 public:
  using TimerPtr = std::shared_ptr<Timer>;
  using ForeachFunc = std::function<void(Timer& _kTimer)>;

  // One firing after the delay.
  TimerPtr Wait(float _fTriggerTime, Timer::EventHandler _kEvent);
  // A firing on every tick of the hold.
  TimerPtr Wait(float _fTriggerTime, float _fHoldTime, Timer::EventHandler _kEvent);
  TimerPtr Wait(float _fTriggerTime, float _fHoldTime, float _fIntervalTime, Timer::EventHandler _kEvent);
  // The same, calling the handler with `_kActorCtrl`.
  TimerPtr Wait(float _fTriggerTime, engine::Object* _kActorCtrl, Timer::EventHandlerPara _kEvent);
  TimerPtr Wait(float _fTriggerTime, float _fHoldTime, engine::Object* _kActorCtrl, Timer::EventHandlerPara _kEvent);
  TimerPtr Wait(float _fTriggerTime, float _fHoldTime, float _fDeltaTime, engine::Object* _kActorCtrl,
                Timer::EventHandlerPara _kEvent);
  // Appends a timer the caller built; null is ignored.
  void AddTimer(TimerPtr _kTimer);

  void OnUpdate(float _fDeltaTime) { UpdateTimer(_fDeltaTime, m_kTimers); }
  // Ticks the list once, dropping timers that had finished before the pass; true when it is empty after.
  // A null entry is logged ("Update kTimer == null") and kept.
  static bool UpdateTimer(float _fDeltaTime, std::vector<TimerPtr>& _kTimers);

  // Empties the list at once (no Stop, no end hooks).
  void Clear() { m_kTimers.clear(); }
  // Removes that timer, first occurrence.
  void Clear(const TimerPtr& _kTimer);
  // Stops and removes every timer whose remaining delay is at least `_fTime`.
  void Clear(float _fTime);
  // The visitor on every timer present when the call began, in list order; nothing for a null visitor.
  void Foreach(const ForeachFunc& _kFunc) const;
  // Fires every timer once at once with 10000 s; accumulators and the list stay as they are.
  void ForceExecuteNow() const;

  const std::vector<TimerPtr>& Timers() const { return m_kTimers; }

 private:
  std::vector<TimerPtr> m_kTimers;
};
