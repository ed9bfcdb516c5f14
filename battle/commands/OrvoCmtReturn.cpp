/*
 * Slides the owner back to an earlier place. The two ends are read at different times: the end in
 * Init, before the timeline's commands have moved the owner, and the start in Play, once they may
 * have. Update then blends between them, and Stop sets the end exactly.
 */
#include "battle/commands/OrvoCmtReturn.h"

#include "battle/commands/OrvoCmtMove.h"
#include "engine/core/Transform.h"

#include <stdexcept>

void OrvoCmtReturn::Init(OrvoCmtTimeLineCtrl& _kCtrl) {
  OrvoCmtBase::Init(_kCtrl);
  engine::GameObject* owner = OwnerObject();
  if (!owner) throw std::runtime_error("OrvoCmtReturn: the timeline has no OwnerActor");
  m_kEndPos = owner->GetTransform().Position();
  m_fCurTime = 0;
}

void OrvoCmtReturn::Play() {
  OrvoCmtBase::Play();
  if (engine::GameObject* owner = OwnerObject()) m_kStartPos = owner->GetTransform().Position();
}

void OrvoCmtReturn::Update() {
  if (!m_bIsStart || m_bIsPause) return;
  engine::Vector3 position =
      engine::math::Lerp(m_kStartPos, m_kEndPos, MoveShare(m_fCurTime, Duration(), Acceleration));
  m_fCurTime += DeltaTime();
  if (engine::GameObject* owner = OwnerObject()) owner->GetTransform().SetPosition(position);
}

void OrvoCmtReturn::Stop(bool force) {
  OrvoCmtBase::Stop(force);
  if (engine::GameObject* owner = OwnerObject()) owner->GetTransform().SetPosition(m_kEndPos);
}
