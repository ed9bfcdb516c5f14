/*
 * Schedules two timers at Play, one zooming in and one zooming back, and leaves the work to them.
 */
#include "battle/commands/OrvoCmtCameraScale.h"

#include "frame/CameraScaleTimer.h"

#include <memory>

void OrvoCmtCameraScale::Play() {
  OrvoCmtBase::Play();
  const float D = Duration();
  if (FirstMotionDuration != 0 || LastMotionDuration != 0) {
    auto zoom = std::make_shared<CameraScaleTimer>(0.f, Fov, FirstMotionDuration);
    // The return is timed to finish with the window: D = 4 and LastMotionDuration 1 start it at 3.
    auto back = std::make_shared<CameraScaleTimer>(D - LastMotionDuration, LastMotionDuration);
    m_kTimerMgr.AddTimer(zoom);
    m_kTimerMgr.AddTimer(back);
    return;
  }
  auto zoom = std::make_shared<CameraScaleTimer>(0.f, Fov, D / 2);
  auto back = std::make_shared<CameraScaleTimer>(D / 2, D / 2);
  m_kTimerMgr.AddTimer(back);
  m_kTimerMgr.AddTimer(zoom);
}

void OrvoCmtCameraScale::Update() {
  // The started flag is not tested, which lets the timers finish after Stop.
  if (!m_bIsPause) m_kTimerMgr.OnUpdate(DeltaTime());
}
