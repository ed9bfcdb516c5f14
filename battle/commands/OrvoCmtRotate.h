#pragma once

#include "battle/OrvoCmtBase.h"
#include "engine/math/Math.h"

// Spins the owner about its own up axis, speeding up by Acceleration degrees per second squared; the owner
// turns back to its rotation at the timeline's start when the command stops.
class OrvoCmtRotate : public OrvoCmtBase {
 public:
  const char* TypeName() const override { return "OrvoCmtRotate"; }

  float RotateSpeed = 180;
  float Acceleration = 90;
  engine::Quaternion m_kStartRot = engine::math::Identity();
  float m_fCurTime = 0;

  // Throws std::runtime_error without an owner.
  void Init(OrvoCmtTimeLineCtrl& _kCtrl) override;
  void Stop(bool force) override;

 protected:
  void Update() override;
};
