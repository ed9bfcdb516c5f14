#pragma once

#include "battle/commands/CameraCommand.h"
#include "engine/math/Math.h"

enum class CameraTargetPos { SELF = 0, TARGET = 1, SELF_CENTER = 2, TARGET_CENTER = 3 };

// Moves the camera rig toward the owner, the target or a force's centre over FirstTime, holds, and moves it
// back over the last ThirdTime seconds; the rig is put back at the end.
class OrvoCmtCameraFocus : public CameraCommand {
 public:
  const char* TypeName() const override { return "OrvoCmtCameraFocus"; }

  float FirstTime = 0;
  float ThirdTime = 0;
  CameraTargetPos TargetPos = CameraTargetPos::SELF;
  engine::Vector3 m_kParentOrgPos{0.f};
  engine::Vector3 m_kEndPos{0.f};

  void Play() override;
  void Stop(bool force) override;

 protected:
  void Update() override;
};
