#pragma once

#include "battle/OrvoCmtBase.h"
#include "frame/CameraShakeTimer.h"
#include "frame/TimerMgr.h"

// Shakes the camera for the whole window (it runs its full duration after an early stop).
class OrvoCmtCameraShake : public OrvoCmtBase {
 public:
  const char* TypeName() const override { return "OrvoCmtCameraShake"; }

  eShakeType ShakeType = eShakeType::UpAndDown;
  float Amplitude = 1;
  float Frequency = 1;
  float Acceleration = 0;
  TimerMgr m_kTimerMgr;

  void Play() override;

 protected:
  void Update() override;
};
