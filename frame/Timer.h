#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <memory>

// A delay followed by a hold phase in which the timer fires, on every tick or once per interval. Its owner
// ticks it through a TimerMgr with the delta time of its choice. Subclasses animate in the hooks; plain
// callers subscribe to the events (one handler each). A script that is handed one keeps a share of it and
// may stop it.
class Timer : public engine::Object, public std::enable_shared_from_this<Timer> {
 public:
  using EventHandler = std::function<void()>;
  using EventHandlerPara = std::function<void(engine::Object* _kPara)>;

  // Interval -1: fires on every tick of the hold.
  Timer(float _fTriggerTime, float _fHoldTime) : Timer(_fTriggerTime, _fHoldTime, -1.f) {}
  // A hold from -0.0001 to 0.0001 fires once; below -0.0001 the hold lasts until Stop(). An interval of
  // 0.0001 or less fires on every tick.
  Timer(float _fTriggerTime, float _fHoldTime, float _fIntervalTime);
  ~Timer() override = default;
  const char* TypeName() const override { return "Timer"; }

  // Back to waiting with fresh accumulators; the start and end hooks will run again. Events stay.
  void Restart(float _fTriggerTime, float _fHoldTime, float _fIntervalTime);
  bool IsFinish() const { return !m_bTricking; }
  // Stops without firing anything (no end hooks).
  virtual void Stop() { m_bTricking = false; }
  // A new delay counted from now; a holding timer waits again.
  void ResetTriggerTime(float _fSecond);
  float GetTriggerTime() const { return m_fTriggerTime; }
  // Negative once the delay has passed.
  float GetTriggerReleaseTime() const { return m_fTriggerTime - m_fCurTriggerTime; }
  // A new hold length counted from now.
  void ResetHoldTime(float _fSecond);
  float GetHoldReleaseTime() const { return m_fHoldTime - m_fCurHoldTime; }

  // One tick.
  void Update(float _fDeltaTime);
  // One firing: start hooks the first time, the update hooks, end hooks once the timer has stopped.
  void Do(float _fDeltaTime);

  EventHandler EventInit;
  EventHandler EventEnd;
  EventHandler EventUpdate;
  EventHandlerPara EventUpdatePara;
  engine::Ref<engine::Object> ParaObject;

 protected:
  virtual void OnInit() {}
  virtual void OnEnd() {}
  virtual void OnUpdate(float /*_fDeltaTime*/) {}

  bool m_bTricking = true;
  float m_fCurTriggerTime = 0;
  float m_fTriggerTime;
  float m_fHoldTime;
  float m_fCurHoldTime = 0;
  float m_fIntervalTime;
  float m_fCurIntervalTime;
  bool m_bInit = false;
  bool m_bEnd = false;
};
