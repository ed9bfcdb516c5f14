#pragma once

#include "battle/OrvoCmtBase.h"
#include "engine/math/Math.h"

// Turns the owner toward the target over FirstTime, holds, and turns it back over the last ThirdTime
// seconds of the window (at once at its end when ThirdTime is 0).
class OrvoCmtTurnTo : public OrvoCmtBase {
 public:
  const char* TypeName() const override { return "OrvoCmtTurnTo"; }

  float FirstTime = 0;
  float ThirdTime = 0;
  engine::Quaternion m_kTargetRotation = engine::math::Identity();
  engine::Quaternion m_kOriginRotation = engine::math::Identity();
  float m_fCurTime = 0;

  void Init(OrvoCmtTimeLineCtrl& _kCtrl) override;
  // Takes the origin from the owner and the goal toward the target (the origin without a target).
  void Play() override;
  // The owner turns back to the origin of the last play.
  void Stop(bool force) override;

 protected:
  void Update() override;
};
