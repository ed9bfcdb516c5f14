#pragma once

#include "battle/OrvoCmtBase.h"
#include "engine/math/Math.h"

enum class MovePosType { SELF = 0, TARGET = 1, FORMATION = 2, TARGET_FRONT = 3 };

// Moves the owner from where it stands when the timeline starts to a point by the owner, the target or
// the target's formation, over the command's window, eased by Acceleration (an exponent; 0 is linear).
class OrvoCmtMove : public OrvoCmtBase {
 public:
  const char* TypeName() const override { return "OrvoCmtMove"; }

  MovePosType PosType = MovePosType::TARGET;
  engine::Vector3 OffsetPos{0.f};
  float Acceleration = 0;
  engine::Vector3 m_kStartPos{0.f};
  engine::Vector3 m_kEndPos{0.f};
  float m_fCurTime = 0;

  // Both ends are fixed here. Throws std::runtime_error without an owner (or without the target a
  // target-relative end needs).
  void Init(OrvoCmtTimeLineCtrl& _kCtrl) override;
  // The owner is placed at the end.
  void Stop(bool force) override;

 protected:
  void Update() override;
};

// The eased share of a move at clock t of duration D: 1 from D on, else (t / D) ^ Acceleration (linear
// for 0). Shared by the commands that move the owner.
float MoveShare(float t, float D, float acceleration);
