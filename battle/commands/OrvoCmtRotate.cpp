/*
 * Turns the owner a little further each frame, at a growing speed. Init stores the rotation that
 * Stop restores, so the spin leaves no trace.
 */
#include "battle/commands/OrvoCmtRotate.h"

#include "engine/core/Transform.h"

#include <stdexcept>

void OrvoCmtRotate::Init(OrvoCmtTimeLineCtrl& _kCtrl) {
  OrvoCmtBase::Init(_kCtrl);
  engine::GameObject* owner = OwnerObject();
  if (!owner) throw std::runtime_error("OrvoCmtRotate: the timeline has no OwnerActor");
  m_kStartRot = owner->GetTransform().Rotation();
  m_fCurTime = 0;
}

void OrvoCmtRotate::Update() {
  if (!m_bIsStart || m_bIsPause) return;
  const float dt = DeltaTime();
  m_fCurTime += dt;
  engine::GameObject* owner = OwnerObject();
  if (!owner) return;
  engine::Transform& pose = owner->GetTransform();
  // With the default speeds, a clock of 1 and dt 0.1, the step is 0.1 * (180 + 90) = 27 degrees.
  // Multiplying on the right turns about the owner's own axis.
  pose.SetRotation(pose.Rotation() *
                   engine::math::AngleAxis(dt * (RotateSpeed + m_fCurTime * Acceleration), engine::Vector3(0, 1, 0)));
}

void OrvoCmtRotate::Stop(bool force) {
  OrvoCmtBase::Stop(force);
  if (engine::GameObject* owner = OwnerObject()) owner->GetTransform().SetRotation(m_kStartRot);
}
