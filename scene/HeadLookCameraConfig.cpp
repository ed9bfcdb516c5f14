/*
 * Copies a setting field by field into a new object that no shared_ptr owns yet; name, level and
 * CurvePoints start at their defaults, even when the path flag is copied as true.
 */
#include "scene/HeadLookCameraConfig.h"

HeadLookCameraConfig::HeadLookCameraConfig(const HeadLookCameraConfig& other)
    : engine::Object(), std::enable_shared_from_this<HeadLookCameraConfig>() {
  m_HeadLookCameraType = other.m_HeadLookCameraType;
  m_CameraFOV = other.m_CameraFOV;
  m_Distance = other.m_Distance;
  m_YawAngle = other.m_YawAngle;
  m_PitchAngle = other.m_PitchAngle;
  m_CameraSpeed = other.m_CameraSpeed;
  m_CameraLookOffset = other.m_CameraLookOffset;
  m_ActionTimeDelay = other.m_ActionTimeDelay;
  m_AudioID = other.m_AudioID;
  m_MaxDis = other.m_MaxDis;
  m_HasCurve = other.m_HasCurve;
}
