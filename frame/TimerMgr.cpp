/*
 * Creates timers, keeps them in a list and ticks that list. The Wait overloads end in two full
 * versions, which store the handler as an update event, so it runs at each firing and not just at
 * the end. A timer that finishes during a pass stays listed until the next pass drops it.
 */
#include "frame/TimerMgr.h"

#include "engine/core/Log.h"

#include <algorithm>

// A hold of 0 ends on its first tick, which gives the single firing.
TimerMgr::TimerPtr TimerMgr::Wait(float _fTriggerTime, Timer::EventHandler _kEvent) {
  return Wait(_fTriggerTime, 0.f, -1.f, std::move(_kEvent));
}

TimerMgr::TimerPtr TimerMgr::Wait(float _fTriggerTime, float _fHoldTime, Timer::EventHandler _kEvent) {
  return Wait(_fTriggerTime, _fHoldTime, -1.f, std::move(_kEvent));
}

TimerMgr::TimerPtr TimerMgr::Wait(float _fTriggerTime, float _fHoldTime, float _fIntervalTime,
                                  Timer::EventHandler _kEvent) {
  auto timer = std::make_shared<Timer>(_fTriggerTime, _fHoldTime, _fIntervalTime);
  timer->EventUpdate = std::move(_kEvent);
  m_kTimers.push_back(timer);
  return timer;
}

TimerMgr::TimerPtr TimerMgr::Wait(float _fTriggerTime, engine::Object* _kActorCtrl, Timer::EventHandlerPara _kEvent) {
  return Wait(_fTriggerTime, 0.f, -1.f, _kActorCtrl, std::move(_kEvent));
}

TimerMgr::TimerPtr TimerMgr::Wait(float _fTriggerTime, float _fHoldTime, engine::Object* _kActorCtrl,
                                  Timer::EventHandlerPara _kEvent) {
  return Wait(_fTriggerTime, _fHoldTime, -1.f, _kActorCtrl, std::move(_kEvent));
}

// Here _fDeltaTime is the firing interval, not a tick's delta.
TimerMgr::TimerPtr TimerMgr::Wait(float _fTriggerTime, float _fHoldTime, float _fDeltaTime, engine::Object* _kActorCtrl,
                                  Timer::EventHandlerPara _kEvent) {
  auto timer = std::make_shared<Timer>(_fTriggerTime, _fHoldTime, _fDeltaTime);
  timer->ParaObject = _kActorCtrl;
  timer->EventUpdatePara = std::move(_kEvent);
  m_kTimers.push_back(timer);
  return timer;
}

// Duplicates are not checked: a timer added twice is ticked twice in a pass.
void TimerMgr::AddTimer(TimerPtr _kTimer) {
  if (_kTimer) m_kTimers.push_back(std::move(_kTimer));
}

bool TimerMgr::UpdateTimer(float _fDeltaTime, std::vector<TimerPtr>& _kTimers) {
  // Indexes, not iterators: callbacks may append to the list or empty it during the pass.
  for (size_t i = 0; i < _kTimers.size();) {
    // A copy, so a callback that removes this timer from the list does not end it mid-tick.
    TimerPtr timer = _kTimers[i];
    // A kept null entry is logged again on each pass and stops the result from becoming true.
    if (!timer) {
      engine::LogError("Update kTimer == null");
      ++i;
    } else if (timer->IsFinish()) {
      // The index stays, because the next timer has moved into this place.
      _kTimers.erase(_kTimers.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      timer->Update(_fDeltaTime);
      ++i;
    }
  }
  return _kTimers.empty();
}

// The timer is not stopped, so a caller who still holds it sees IsFinish() unchanged.
void TimerMgr::Clear(const TimerPtr& _kTimer) {
  auto it = std::find(m_kTimers.begin(), m_kTimers.end(), _kTimer);
  if (it != m_kTimers.end()) m_kTimers.erase(it);
}

// Goes backwards so that an erase does not shift entries still to be visited. With _fTime 1, a
// timer with 1.5 left is removed and one with 0.5 left stays; with 0, timers already well into
// their hold stay, as their remaining delay is negative.
void TimerMgr::Clear(float _fTime) {
  for (size_t i = m_kTimers.size(); i-- > 0;) {
    const TimerPtr timer = m_kTimers[i];
    if (timer && timer->GetTriggerReleaseTime() >= _fTime) {
      timer->Stop();
      m_kTimers.erase(m_kTimers.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

void TimerMgr::Foreach(const ForeachFunc& _kFunc) const {
  if (!_kFunc) return;
  // Over a copy: the visitor's callbacks may add timers to this manager or remove them.
  const std::vector<TimerPtr> timers = m_kTimers;
  for (const TimerPtr& timer : timers) {
    if (timer) _kFunc(*timer);
  }
}

// Calls Do directly, past the delay and the finished test in Update. A timer waiting 2 seconds
// fires now and again when its delay is over, and its end hooks wait for that later firing.
void TimerMgr::ForceExecuteNow() const {
  Foreach([](Timer& timer) { timer.Do(10000.f); });
}
