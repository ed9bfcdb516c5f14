/*
 * Turns ticks into firings in two phases: Update first fills the delay, then runs the hold and
 * calls Do for each firing. It clears m_bTricking before the last firing, which is how Do knows to
 * run the end hooks. The delay is tested before the delta is added, so the tick that fills it
 * returns and the next one fires.
 */
#include "frame/Timer.h"

namespace {
// The trigger test runs in double precision; the hold and interval tests use the float nearest 0.0001.
constexpr double kE5 = 0.00001;
constexpr float kE4 = 0.0001f;
}  // namespace

Timer::Timer(float _fTriggerTime, float _fHoldTime, float _fIntervalTime)
    : m_fTriggerTime(_fTriggerTime),
      m_fHoldTime(_fHoldTime),
      m_fIntervalTime(_fIntervalTime),
      m_fCurIntervalTime(_fIntervalTime) {}

void Timer::Restart(float _fTriggerTime, float _fHoldTime, float _fIntervalTime) {
  m_bTricking = true;
  m_fCurTriggerTime = 0;
  m_fTriggerTime = _fTriggerTime;
  m_fHoldTime = _fHoldTime;
  m_fCurHoldTime = 0;
  m_fIntervalTime = _fIntervalTime;
  // Starts full, so the first firing comes on the first tick of the hold.
  m_fCurIntervalTime = _fIntervalTime;
  m_bInit = false;
  m_bEnd = false;
}

void Timer::ResetTriggerTime(float _fSecond) {
  m_fTriggerTime = _fSecond;
  m_fCurTriggerTime = 0;
}

void Timer::ResetHoldTime(float _fSecond) {
  m_fHoldTime = _fSecond;
  m_fCurHoldTime = 0;
}

void Timer::Update(float _fDeltaTime) {
  if (!m_bTricking) return;
  if (static_cast<double>(m_fCurTriggerTime) + kE5 < static_cast<double>(m_fTriggerTime)) {
    m_fCurTriggerTime += _fDeltaTime;
    return;
  }
  if (m_fHoldTime + kE4 >= 0) {
    // With hold 1, interval 0.5 and ticks of 0.4, the fourth hold tick finds the hold at 1.2 and
    // the interval at 0.7; taking off 0.2 leaves 0.5, just enough for the firing due at 1.0.
    if (m_fCurHoldTime + kE4 >= m_fHoldTime) {
      m_bTricking = false;
      // Time past the end of the hold earns no firing.
      m_fCurIntervalTime -= m_fCurHoldTime - m_fHoldTime;
    }
    m_fCurHoldTime += _fDeltaTime;
  }
  if (m_fIntervalTime <= kE4) {
    Do(_fDeltaTime);
  } else {
    while (m_fCurIntervalTime + kE4 >= m_fIntervalTime) {
      m_fCurIntervalTime -= m_fIntervalTime;
      Do(m_fIntervalTime);
    }
    m_fCurIntervalTime += _fDeltaTime;
  }
  m_fCurTriggerTime += _fDeltaTime;
}

void Timer::Do(float _fDeltaTime) {
  if (!m_bInit) {
    m_bInit = true;
    OnInit();
    if (EventInit) EventInit();
  }
  OnUpdate(_fDeltaTime);
  if (EventUpdate) EventUpdate();
  if (EventUpdatePara) EventUpdatePara(ParaObject.Get());
  // A Stop() from an update handler also leads here, while a Restart() there puts the end hooks
  // off.
  if (!m_bEnd && !m_bTricking) {
    m_bEnd = true;
    OnEnd();
    if (EventEnd) EventEnd();
  }
}
