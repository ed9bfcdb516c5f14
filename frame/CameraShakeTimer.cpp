/*
 * Computes a decaying or growing sine on each tick and writes it to the camera module as a
 * position or field-of-view offset.
 */
#include "frame/CameraShakeTimer.h"

#include "engine/core/GameObject.h"
#include "engine/world/Camera.h"
#include "frame/ICameraModule.h"

#include <cmath>

CameraShakeTimer::CameraShakeTimer(float _fTriggerTime, float _fShackTime, eShakeType _eType, float _fAmplitude,
                                   float _fFrequency, float _fAcceleration)
    : Timer(_fTriggerTime, _fShackTime, -1.f),
      m_fShackTime(_fShackTime),
      m_eType(_eType),
      m_fAmplitude(_fAmplitude),
      m_fFrequency(_fFrequency),
      m_fAcceleration(_fAcceleration),
      m_bPositive(_fAmplitude >= 0),
      m_kCameraModule(ICameraModule::Find()) {}

void CameraShakeTimer::Stop() {
  if (auto camera = m_kCameraModule.lock()) camera->ParentPosOffset = engine::Vector3(0.f);
}

void CameraShakeTimer::OnUpdate(float _fDeltaTime) {
  // Stays zero once the shake time is over, so a later tick writes a zero offset and puts the
  // camera back.
  float value = 0;
  if (m_fCurShackTime < m_fShackTime) {
    // The factor is 2 pi, so the frequency counts full swings per second: at frequency 5, 0.05
    // seconds in is a quarter swing, where the sine is 1.
    value = std::sin(m_fCurShackTime * m_fFrequency * 6.2831855f);
    m_fAmplitude += m_fAcceleration * _fDeltaTime;
    // Once the amplitude reaches zero from its starting side it stays there.
    if (m_bPositive ? m_fAmplitude <= 0 : m_fAmplitude >= 0) m_fAmplitude = 0;
    value *= m_fAmplitude;
  }
  m_fCurShackTime += _fDeltaTime;

  auto module = m_kCameraModule.lock();
  engine::Camera* camera = module ? module->GetCamera() : nullptr;
  if (!camera) return;
  const engine::Transform& pose = camera->GetGameObject().GetTransform();
  switch (m_eType) {
    case eShakeType::LeftAndRight:
      module->ParentPosOffset = pose.Right() * value;
      break;
    case eShakeType::ZoomInAndOut:
      // Scaled by the camera's field of view: a value of 0.1 at 60 degrees gives an offset of 6.
      module->FovOffset = value * camera->fieldOfView;
      break;
    default:
      module->ParentPosOffset = pose.Up() * value;
      break;
  }
}
