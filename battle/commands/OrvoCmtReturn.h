#pragma once

#include "battle/OrvoCmtBase.h"
#include "engine/math/Math.h"

// Moves the owner back to where it stood when the timeline started, from where it is when the command
// starts, eased as OrvoCmtMove.
class OrvoCmtReturn : public OrvoCmtBase {
 public:
  const char* TypeName() const override { return "OrvoCmtReturn"; }

  float Acceleration = 0;
  engine::Vector3 m_kStartPos{0.f};
  engine::Vector3 m_kEndPos{0.f};
  float m_fCurTime = 0;

  // Throws std::runtime_error without an owner.
  void Init(OrvoCmtTimeLineCtrl& _kCtrl) override;
  void Play() override;
  // The owner is placed back.
  void Stop(bool force) override;

 protected:
  void Update() override;
};
