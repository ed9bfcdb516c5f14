#include "scene/OrvoActorCtrl.h"

#include "engine/core/GameObject.h"

void OrvoActorCtrl::Initialize(int formationId, int forceId) {
  GameBase::PoolCtrl::Initialize(false);
  m_iFormationId = formationId;
  m_iForceId = forceId;
  m_kBirthPos = GetTransform().Position();
  m_bIsDead = false;
}

void OrvoActorCtrl::Release() {
  GameBase::PoolCtrl::Release();
  m_bIsShow = true;
}
