#pragma once

#include "frame/Timer.h"

#include <memory>

class ICameraModule;

// Zooms the camera module's field of view linearly, firing on every tick until the zoom is done; then it
// stops itself. Without a camera module it does nothing but that.
class CameraScaleTimer : public Timer {
 public:
  // Remembers the camera's field of view (SaveFov), then zooms from the module's Fov to `_fFovPara`.
  CameraScaleTimer(float _fTriggerTime, float _fFovPara, float _fTime);
  // Zooms from the module's Fov back to the remembered field of view (LoadFov).
  CameraScaleTimer(float _fTriggerTime, float _fTime);

 protected:
  void OnUpdate(float _fDeltaTime) override;

 private:
  float m_fEndFov = 0;
  float m_fTime;
  float m_fCurTime = 0;
  float m_fStartFov = 0;
  std::weak_ptr<ICameraModule> m_kCameraModule;
};
