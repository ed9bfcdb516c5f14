/*
 * Blends one material property from a start to an end value over the change time. The constructor
 * used fixes whether it is a float or a vector; OnInit applies the start value and each OnUpdate
 * the share of time passed.
 */
#include "frame/MaterialTimer.h"

#include "engine/world/Renderer.h"

#include <algorithm>

MaterialTimer::MaterialTimer(float _fTriggerTime, float _fHoldTime, float _fChangeTime, engine::GameObject* _kObject,
                             std::string _sPropertyName, float _fStartValue, float _fEndValue)
    : Timer(_fTriggerTime, _fHoldTime, -1.f),
      m_fChangeTime(_fChangeTime),
      m_kObject(_kObject),
      m_sPropertyName(std::move(_sPropertyName)),
      m_fStartValue(_fStartValue),
      m_fEndValue(_fEndValue),
      m_bFloat(true) {}

MaterialTimer::MaterialTimer(float _fTriggerTime, float _fHoldTime, float _fChangeTime, engine::GameObject* _kObject,
                             std::string _sPropertyName, const engine::Vector4& _kStartValue,
                             const engine::Vector4& _kEndValue)
    : Timer(_fTriggerTime, _fHoldTime, -1.f),
      m_fChangeTime(_fChangeTime),
      m_kObject(_kObject),
      m_sPropertyName(std::move(_sPropertyName)),
      m_kStartValue(_kStartValue),
      m_kEndValue(_kEndValue),
      m_bFloat(false) {}

// Looks the material up at every call, so a missing object, renderer or material just skips that
// step.
void MaterialTimer::Apply(float f) const {
  engine::GameObject* object = m_kObject.Get();
  engine::Renderer* renderer = object ? object->GetComponent<engine::Renderer>() : nullptr;
  engine::Material* material = renderer ? renderer->material() : nullptr;
  if (!material) return;
  if (m_bFloat) {
    // Linear blend: from 2 to 10 with f = 0.25 gives 4.
    material->SetFloat(m_sPropertyName, m_fStartValue + f * (m_fEndValue - m_fStartValue));
  } else {
    material->SetVector(m_sPropertyName, m_kStartValue + f * (m_kEndValue - m_kStartValue));
  }
}

void MaterialTimer::OnInit() { Apply(0.f); }

void MaterialTimer::OnUpdate(float _fDeltaTime) {
  // A change time of 0 or less is already over (0 / 0 would give the material no number at all).
  const float f = m_fChangeTime > 0 ? std::clamp(m_fCurChangeTime / m_fChangeTime, 0.f, 1.f) : 1.f;
  Apply(f);
  // Added after Apply, so a step's time shows at the next update. With a change time of 2, 0.5
  // passed gives f = 0.25, and 3 is clamped to 1.
  m_fCurChangeTime += _fDeltaTime;
}
