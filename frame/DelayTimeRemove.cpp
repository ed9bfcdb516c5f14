/*
 * Ticks the component's own timers with the frame's delta time and turns each delayed callback
 * into a wait on the timer manager.
 */
#include "frame/DelayTimeRemove.h"

#include "engine/core/Engine.h"

void DelayTimeRemove::Update() { m_kTimeMgr.OnUpdate(static_cast<float>(GetEngine().Time().deltaTime)); }

TimerMgr::TimerPtr DelayTimeRemove::Schedule(float time, Callback callback) {
  Func = callback;
  return m_kTimeMgr.Wait(time, [callback = std::move(callback)] {
    if (callback) callback();
  });
}

void DelayTimeRemove::SetDelayCallBack(float _fTime, Callback _kCallBack) { Schedule(_fTime, std::move(_kCallBack)); }

void DelayTimeRemove::SetDelayCallBackById(float _fTime, Callback _kCallBack, int id) {
  // An earlier wait under this id is cancelled first, or both callbacks would run.
  if (auto it = _timers.find(id); it != _timers.end()) m_kTimeMgr.Clear(it->second);
  _timers[id] = Schedule(_fTime, std::move(_kCallBack));
}
