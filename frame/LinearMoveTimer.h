#pragma once

#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "frame/Timer.h"

// Moves an object to an end point in a given time, on every tick of its hold: each firing covers a share
// of the remaining way, so the object arrives even when something else moves it meanwhile. The end point
// is the offset from a target (in the target's local space, or added to its position), or the offset
// itself without a target. A destroyed object is left alone.
class LinearMoveTimer : public Timer {
 public:
  // `_fAccl` is the easing exponent (0: linear); `_bFollow` recomputes the end point on every firing.
  LinearMoveTimer(float _fTriggerTime, float _fHoldTime, float _fMoveTime, engine::GameObject* _kObject,
                  engine::GameObject* _kTarget, const engine::Vector3& _kOffect, float _fAccl, bool _bPointAt,
                  bool _bFollow, bool _bLoacl);

  virtual engine::Vector3 GetEndPos() const;

 protected:
  void OnInit() override;
  void OnUpdate(float _fDeltaTime) override;

 private:
  float m_fDoTime;
  float m_fCurDoTime = 0;
  engine::Ref<engine::GameObject> m_kObject;
  engine::Ref<engine::GameObject> m_kTarget;
  engine::Vector3 m_kOffect{0.f};
  engine::Vector3 m_kEndPos{0.f};
  float m_fAccl;
  bool m_bPointAt;
  bool m_bFollow;
  bool m_bLocal;
};
