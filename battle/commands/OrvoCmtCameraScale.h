#pragma once

#include "battle/OrvoCmtBase.h"
#include "frame/TimerMgr.h"

// Zooms the camera's field of view to Fov and back: over FirstMotionDuration and the last
// LastMotionDuration seconds, or over the two halves of the window when both are 0. Its timers run their
// course after the command's end.
class OrvoCmtCameraScale : public OrvoCmtBase {
 public:
  const char* TypeName() const override { return "OrvoCmtCameraScale"; }

  float Fov = 1;
  float FirstMotionDuration = 0;
  float LastMotionDuration = 0;
  TimerMgr m_kTimerMgr;

  void Play() override;

 protected:
  void Update() override;
};
