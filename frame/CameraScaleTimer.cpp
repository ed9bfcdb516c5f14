/*
 * Moves the camera module's field of view from a start to an end value, holding the module only
 * weakly so that it may disappear mid-zoom.
 */
#include "frame/CameraScaleTimer.h"

#include "frame/ICameraModule.h"

CameraScaleTimer::CameraScaleTimer(float _fTriggerTime, float _fFovPara, float _fTime)
    : Timer(_fTriggerTime, -1.f, -1.f), m_fEndFov(_fFovPara), m_fTime(_fTime), m_kCameraModule(ICameraModule::Find()) {
  if (auto camera = m_kCameraModule.lock()) {
    camera->SaveFov();
    m_fStartFov = camera->Fov;
  }
}

CameraScaleTimer::CameraScaleTimer(float _fTriggerTime, float _fTime)
    : Timer(_fTriggerTime, -1.f, -1.f), m_fTime(_fTime), m_kCameraModule(ICameraModule::Find()) {
  if (auto camera = m_kCameraModule.lock()) {
    m_fStartFov = camera->Fov;
    m_fEndFov = camera->LoadFov();
  }
}

void CameraScaleTimer::OnUpdate(float _fDeltaTime) {
  auto camera = m_kCameraModule.lock();
  // Tested before the division below, so a zoom time of zero goes straight to the end value.
  if (m_fCurTime >= m_fTime) {
    if (camera) camera->Fov = m_fEndFov;
    Stop();
  } else if (camera) {
    // Going from 60 to 40 in 2 seconds, 0.5 seconds in gives 60 - 20 * 0.5 / 2 = 55.
    camera->Fov = m_fStartFov + (m_fEndFov - m_fStartFov) * m_fCurTime / m_fTime;
  }
  m_fCurTime += _fDeltaTime;
}
