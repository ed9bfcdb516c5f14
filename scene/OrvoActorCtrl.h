#pragma once

#include "engine/math/Math.h"
#include "frame/PoolCtrl.h"

// A battle actor: a pooled instance with its formation and force.
class OrvoActorCtrl : public GameBase::PoolCtrl {
 public:
  // Marks it in use (pause not allowed), stores the ids, records the birth position, clears the dead flag.
  void Initialize(int formationId, int forceId);
  // Gives the instance back, then marks it shown.
  void Release() override;
  using GameBase::PoolCtrl::Release;

  int FormationId() const { return m_iFormationId; }
  int ForceId() const { return m_iForceId; }
  bool IsDead() const { return m_bIsDead; }
  bool IsShown() const { return m_bIsShow; }
  const engine::Vector3& BirthPosition() const { return m_kBirthPos; }

 private:
  int m_iFormationId = 0;
  int m_iForceId = 0;
  bool m_bIsDead = false;
  bool m_bIsShow = true;
  engine::Vector3 m_kBirthPos{0.f};
};
