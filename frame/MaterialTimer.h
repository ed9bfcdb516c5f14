#pragma once

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "frame/Timer.h"

#include <string>

// Changes a float or four-component property of an object's renderer material from a start to an end value
// over the change time, on every tick of its hold; the end value stays for the rest of the hold. An
// object without a renderer material is left alone.
class MaterialTimer : public Timer {
 public:
  MaterialTimer(float _fTriggerTime, float _fHoldTime, float _fChangeTime, engine::GameObject* _kObject,
                std::string _sPropertyName, float _fStartValue, float _fEndValue);
  MaterialTimer(float _fTriggerTime, float _fHoldTime, float _fChangeTime, engine::GameObject* _kObject,
                std::string _sPropertyName, const engine::Vector4& _kStartValue, const engine::Vector4& _kEndValue);

 protected:
  void OnInit() override;
  void OnUpdate(float _fDeltaTime) override;

 private:
  void Apply(float f) const;

  float m_fChangeTime;
  float m_fCurChangeTime = 0;
  engine::Ref<engine::GameObject> m_kObject;
  std::string m_sPropertyName;
  float m_fStartValue = 0;
  float m_fEndValue = 0;
  engine::Vector4 m_kStartValue{0.f};
  engine::Vector4 m_kEndValue{0.f};
  bool m_bFloat;
};
