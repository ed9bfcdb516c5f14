#pragma once

#include "engine/core/Object.h"
#include "engine/math/Math.h"

#include <memory>
#include <string>
#include <vector>

enum class HeadLookCameraType { None = 0, Player = 1, Point = 2, Area = 3 };

// A setting of the follow camera: the player setting (a path behind the target at the shared distance
// percent), a point setting (a fixed yaw, pitch and distance from the target) or an area setting (the
// player logic with another path). Scripts make and edit them; holders and the follow camera share them.
class HeadLookCameraConfig : public engine::Object, public std::enable_shared_from_this<HeadLookCameraConfig> {
 public:
  HeadLookCameraConfig() = default;
  // Takes type, FOV, distance, yaw, pitch, camera speed, look offset, action delay, audio id, max distance
  // and the path flag; the rest keeps its defaults.
  HeadLookCameraConfig(const HeadLookCameraConfig& other);
  const char* TypeName() const override { return "HeadLookCameraConfig"; }

  std::string m_Name;
  HeadLookCameraType m_HeadLookCameraType = HeadLookCameraType::None;
  int m_Level = 0;
  float m_CameraFOV = 45;
  float m_Distance = 20;
  float m_YawAngle = -15;
  float m_PitchAngle = 30;
  float m_CameraSpeed = 10;
  float m_ChangeSpeed = 1;
  float m_DistancePectMin = 20;
  engine::Vector3 m_CameraLookOffset{0.f};
  float m_ActionTimeDelay = -1;
  int m_AudioID = -1;
  float m_MaxDis = -1;
  // The player path: pairs of (point position, point handle1), local to the path root.
  std::vector<engine::Vector3> CurvePoints;
  float m_DistancePect = 100;
  bool m_HasCurve = false;
};
