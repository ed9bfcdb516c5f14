#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

// On a camera object: its local pose and its rig's, saved when the camera module takes the camera over and
// put back when it lets go. Both operations do nothing without a camera on the same object.
class ResetCameraTransform : public engine::Component {
 public:
  const char* TypeName() const override { return "ResetCameraTransform"; }
  void Save();
  void Reset();

 private:
  engine::Vector3 m_kPos{0.f};
  engine::Quaternion m_kRot = engine::math::Identity();
  engine::Vector3 m_kScale{1.f};
  engine::Vector3 m_kParentPos{0.f};
  engine::Quaternion m_kParentRot = engine::math::Identity();
  engine::Vector3 m_kParentScale{1.f};
};
