#pragma once

#include "battle/commands/CameraCommand.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "scene/RootType.h"

enum class CameraRotateType { ROTATE_TO = 0, ROTATE_BY = 1, ROTATE_TO_TARGET = 2 };
enum class RotationAxisType { Camera = 0, Self = 1, Target = 2 };

// Turns the camera (or orbits it about a socket of the owner or the target) toward a goal rotation over
// FirstTime, holds, and turns back over the last ThirdTime seconds; the pose is put back at the end.
class OrvoCmtCameraRotate : public CameraCommand {
 public:
  const char* TypeName() const override { return "OrvoCmtCameraRotate"; }

  CameraRotateType RotateType = CameraRotateType::ROTATE_TO;
  float FirstTime = 0;
  float ThirdTime = 0;
  engine::Vector3 m_kRotate{0.f};
  RotationAxisType m_eRotationAxis = RotationAxisType::Camera;
  RootType m_eEffectNode = RootType::ROOT;
  engine::Vector3 m_kOrgPosition{0.f};
  engine::Quaternion m_kOrgRotation = engine::math::Identity();
  engine::Quaternion m_kEndRotation = engine::math::Identity();
  engine::Ref<engine::GameObject> m_kRotationAxisTarget;
  float m_fDistance = 0;

  void Play() override;
  void Stop(bool force) override;

 protected:
  void Update() override;

 private:
  // The pivot socket, looked up once per play; null for the camera's own axis or a missing socket.
  engine::GameObject* Pivot();
};
