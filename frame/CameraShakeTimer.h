#pragma once

#include "frame/Timer.h"

#include <memory>

class ICameraModule;

enum class eShakeType { LeftAndRight = 0, UpAndDown = 1, ZoomInAndOut = 2 };

// Shakes the camera for its hold: a sine of the given frequency whose amplitude changes by the
// acceleration per second and stops at zero. Writes the camera module's rig offset (or, for a zoom shake,
// its field-of-view offset) on every tick.
class CameraShakeTimer : public Timer {
 public:
  CameraShakeTimer(float _fTriggerTime, float _fShackTime, eShakeType _eType, float _fAmplitude, float _fFrequency,
                   float _fAcceleration);

  // Only zeroes the rig offset: the timer goes on until its hold ends, and the field-of-view offset stays.
  void Stop() override;

 protected:
  void OnInit() override {}
  void OnUpdate(float _fDeltaTime) override;

 private:
  float m_fCurShackTime = 0;
  float m_fShackTime;
  eShakeType m_eType;
  float m_fAmplitude;
  float m_fFrequency;
  float m_fAcceleration;
  bool m_bPositive = true;
  std::weak_ptr<ICameraModule> m_kCameraModule;
};
