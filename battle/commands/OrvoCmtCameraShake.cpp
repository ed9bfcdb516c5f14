/*
 * Queues one shake timer per play; Update advances it unless paused, without testing the started
 * flag, so Stop does not cut it short.
 */
#include "battle/commands/OrvoCmtCameraShake.h"

#include <memory>

void OrvoCmtCameraShake::Play() {
  OrvoCmtBase::Play();
  m_kTimerMgr.AddTimer(
      std::make_shared<CameraShakeTimer>(0.f, Duration(), ShakeType, Amplitude, Frequency, Acceleration));
}

void OrvoCmtCameraShake::Update() {
  if (!m_bIsPause) m_kTimerMgr.OnUpdate(DeltaTime());
}
