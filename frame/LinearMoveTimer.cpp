/*
 * Each firing moves the object by a fraction of its remaining way, then advances the timer's own
 * clock, m_fCurDoTime. The first firing therefore sees time 0 and moves nothing, and once the
 * clock reaches the move time the object is set exactly on the end point.
 */
#include "frame/LinearMoveTimer.h"

#include <cmath>

LinearMoveTimer::LinearMoveTimer(float _fTriggerTime, float _fHoldTime, float _fMoveTime, engine::GameObject* _kObject,
                                 engine::GameObject* _kTarget, const engine::Vector3& _kOffect, float _fAccl,
                                 bool _bPointAt, bool _bFollow, bool _bLoacl)
    : Timer(_fTriggerTime, _fHoldTime, -1.f),
      m_fDoTime(_fMoveTime),
      m_kObject(_kObject),
      m_kTarget(_kTarget),
      m_kOffect(_kOffect),
      m_fAccl(_fAccl),
      m_bPointAt(_bPointAt),
      m_bFollow(_bFollow),
      m_bLocal(_bLoacl) {
  // The offset keeps its length once transformed through the scaled target.
  if (m_bLocal && _kTarget && m_kOffect != engine::Vector3(0.f)) {
    // For example, an offset of 2 under a scale of 4 is stored as 0.5, and TransformPoint scales
    // it back to 2.
    m_kOffect /= _kTarget->GetTransform().LossyScale();
  }
}

engine::Vector3 LinearMoveTimer::GetEndPos() const {
  engine::GameObject* target = m_kTarget.Get();
  if (!target) return m_kOffect;
  const engine::Transform& pose = target->GetTransform();
  return m_bLocal ? pose.TransformPoint(m_kOffect) : pose.Position() + m_kOffect;
}

void LinearMoveTimer::OnInit() {
  if (!m_bFollow) m_kEndPos = GetEndPos();
}

void LinearMoveTimer::OnUpdate(float _fDeltaTime) {
  const float T = m_fDoTime;
  const float t = m_fCurDoTime;
  if (m_bFollow) m_kEndPos = GetEndPos();
  if (engine::GameObject* object = m_kObject.Get()) {
    engine::Transform& pose = object->GetTransform();
    if (m_bPointAt) pose.LookAt(m_kEndPos);
    if (t >= T) {
      pose.SetPosition(m_kEndPos);
    } else if (t > 0.0001f && T - t + _fDeltaTime > 0.0001f) {
      const float p = t - _fDeltaTime;
      float et = t, ep = p;
      if (m_fAccl != 0) {
        et = T * std::pow(t / T, m_fAccl);
        // Rounding can leave p slightly below zero, where pow with a fractional exponent gives
        // NaN.
        ep = p / T <= 0.0001f ? p / T : T * std::pow(p / T, m_fAccl);
      }
      // Linear example: T = 1, t = 0.5 and a step of 0.1 give 0.1 / 0.6, a sixth of the remaining
      // way.
      const float fraction = (et - ep) / (T - t + _fDeltaTime);
      pose.SetPosition(pose.Position() + (m_kEndPos - pose.Position()) * fraction);
    }
  }
  m_fCurDoTime += _fDeltaTime;
}
