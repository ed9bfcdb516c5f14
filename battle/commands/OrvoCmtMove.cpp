/*
 * Slides the owner along a straight line between two points. Init fixes both points and resets the
 * clock, so a later movement of the target doesn't bend the path, and a replay needs Init again.
 * Update blends between them by MoveShare, and Stop sets the end point exactly, whatever the last
 * frame reached.
 */
#include "battle/commands/OrvoCmtMove.h"

#include "battle/OrvoBattleFormation.h"
#include "engine/core/Transform.h"
#include "scene/OrvoActorCtrl.h"

#include <cmath>
#include <stdexcept>

float MoveShare(float t, float D, float acceleration) {
  // Also catches a duration of 0 before the division. With t 0.5, D 2 and acceleration 2, u is
  // 0.25 and the share 0.0625, a slow start; an exponent below 1 gives a fast one.
  if (t >= D) return 1.f;
  float u = t / D;
  return acceleration != 0 ? std::pow(u, acceleration) : u;
}

void OrvoCmtMove::Init(OrvoCmtTimeLineCtrl& _kCtrl) {
  OrvoCmtBase::Init(_kCtrl);
  engine::GameObject* owner = OwnerObject();
  if (!owner) throw std::runtime_error("OrvoCmtMove: the timeline has no OwnerActor");
  const engine::Transform& self = owner->GetTransform();
  m_kStartPos = self.Position();
  m_fCurTime = 0;
  engine::GameObject* target = TargetObject();
  if (PosType == MovePosType::SELF) {
    // The offset is in the owner's own axes, turned into world space by its rotation.
    m_kEndPos = self.Position() + self.Rotation() * OffsetPos;
    return;
  }
  if (PosType == MovePosType::FORMATION) {
    OrvoActorCtrl* targetActor = m_kTarget.Get();
    OrvoActorCtrl* ownerActor = m_kActor.Get();
    if (!targetActor || !ownerActor) throw std::runtime_error("OrvoCmtMove: a FORMATION move needs both actors");
    // Offsets are written for the player's side and turned half round for the other: (1, 2, 3)
    // becomes (-1, 2, -3).
    float s = ownerActor->ForceID == OrvoBattleFormation::PlayerForce ? 1.f : -1.f;
    m_kEndPos = OrvoBattleFormation::GetFormationCenterPos(targetActor->ForceID) +
                engine::Vector3(OffsetPos.x * s, OffsetPos.y, OffsetPos.z * s);
    return;
  }
  if (!target) throw std::runtime_error("OrvoCmtMove: the timeline has no TargetActor");
  const engine::Transform& other = target->GetTransform();
  // TARGET measures the offset along the line from the target to the owner, while TARGET_FRONT,
  // below, uses the target's own facing.
  if (PosType == MovePosType::TARGET)
    m_kEndPos = other.Position() + engine::math::LookRotation(self.Position() - other.Position()) * OffsetPos;
  else m_kEndPos = other.Position() + other.Rotation() * OffsetPos;
}

void OrvoCmtMove::Update() {
  if (!m_bIsStart || m_bIsPause) return;
  engine::Vector3 position =
      engine::math::Lerp(m_kStartPos, m_kEndPos, MoveShare(m_fCurTime, Duration(), Acceleration));
  // Advanced after the position is taken, so the first frame still shows the start point.
  m_fCurTime += DeltaTime();
  if (engine::GameObject* owner = OwnerObject()) owner->GetTransform().SetPosition(position);
}

void OrvoCmtMove::Stop(bool force) {
  OrvoCmtBase::Stop(force);
  if (engine::GameObject* owner = OwnerObject()) owner->GetTransform().SetPosition(m_kEndPos);
}
