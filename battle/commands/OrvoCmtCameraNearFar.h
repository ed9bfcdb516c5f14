#pragma once

#include "battle/commands/CameraCommand.h"
#include "engine/math/Math.h"

// Dollies the camera toward the fighters: to the middle of owner and target across the view, OffsetY up
// and Distance along it, over FirstTime, and back over the last ThirdTime seconds.
class OrvoCmtCameraNearFar : public CameraCommand {
 public:
  const char* TypeName() const override { return "OrvoCmtCameraNearFar"; }

  float OffsetY = 0;
  float FirstTime = 0;
  float ThirdTime = 0;
  float Distance = 0;
  engine::Vector3 m_kOrgPos{0.f};
  engine::Vector3 m_kEndPos{0.f};

  void Play() override;
  void Stop(bool force) override;

 protected:
  void Update() override;
};
