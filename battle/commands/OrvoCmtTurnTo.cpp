/*
 * Turns the owner between two rotations taken when Play runs: Update blends them by an envelope
 * over m_fCurTime, and Stop writes the first one back, so Play has to run before the other two
 * have meaningful values to use.
 */
#include "battle/commands/OrvoCmtTurnTo.h"

#include "engine/core/Transform.h"
#include "engine/math/Rotations.h"

void OrvoCmtTurnTo::Init(OrvoCmtTimeLineCtrl& _kCtrl) {
  OrvoCmtBase::Init(_kCtrl);
  m_fCurTime = 0;
}

void OrvoCmtTurnTo::Play() {
  OrvoCmtBase::Play();
  engine::GameObject* owner = OwnerObject();
  if (!owner) return;
  const engine::Transform& pose = owner->GetTransform();
  m_kOriginRotation = pose.Rotation();
  m_kTargetRotation = m_kOriginRotation;
  if (engine::GameObject* target = TargetObject())
    m_kTargetRotation = m_kOriginRotation * engine::math::FromToRotation(
                                                pose.Forward(), target->GetTransform().Position() - pose.Position());
}

void OrvoCmtTurnTo::Update() {
  if (!m_bIsStart || m_bIsPause) return;
  float share = cmt::EnvelopeB(m_fCurTime, Duration(), FirstTime, ThirdTime);
  if (engine::GameObject* owner = OwnerObject())
    owner->GetTransform().SetRotation(engine::math::NormalizedLerp(m_kOriginRotation, m_kTargetRotation, share));
  // Advancing after the rotation is set lets the first update after Init sample the envelope at
  // time 0.
  m_fCurTime += DeltaTime();
}

void OrvoCmtTurnTo::Stop(bool force) {
  OrvoCmtBase::Stop(force);
  if (engine::GameObject* owner = OwnerObject()) owner->GetTransform().SetRotation(m_kOriginRotation);
}
