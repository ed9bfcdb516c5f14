#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "scene/BezierCurve.h"
#include "scene/HeadLookCameraConfig.h"

#include <memory>
#include <vector>

namespace engine {
class AudioSource;
class GameObject;
}  // namespace engine

// A scene component that carries a follow-camera setting, its path (a BezierCurve on the child
// "CurveRoot") and an optional ambient sound.
class HeadLookCameraConfigObj : public engine::Component {
 public:
  static constexpr const char* kCurveRootName = "CurveRoot";

  HeadLookCameraConfigObj();

  bool m_IsSetConfigToTarget = true;
  std::shared_ptr<HeadLookCameraConfig> m_Config;
  int CurveToConfigPetPtVNum = 2;  // vectors per path point in CurvePoints

  bool HasCurve() const { return m_Config->m_HasCurve; }
  // Sets the setting's path flag and builds or drops the path to match (ResetCurve).
  void SetHasCurve(bool value);
  engine::GameObject* CurveRootObj() const { return m_CurveRootObj.Get(); }
  BezierCurve* Curve() const { return m_Curve.Get(); }
  // The child "CurveRoot", made when missing (zero pose), always the first child.
  engine::GameObject* EnsureCurveRoot();

  // With a path: a path component on the root (taken or added); an empty one gets the three default points.
  // Without: the root is destroyed at once and forgotten.
  void ResetCurve();
  // Moves point i's local position toward points[2i] and its handle1 toward points[2i+1] by t, when the path
  // has exactly that many points. Without a path: an error; an empty or odd list: nothing.
  void LerpToNewCurve(const std::vector<engine::Vector3>& points, float t);
  // Rebuilds the path from (position, handle1) pairs; the same checks as LerpToNewCurve.
  void LoadToCurve(const std::vector<engine::Vector3>& points);

  // The setting's ambient sound at this node with its range, once while it plays; nothing for a negative id.
  void PlaySound();
  void StopSound();

 protected:
  void Awake() override;

 private:
  // False (with the error logged) without a path; false for an empty or odd list.
  bool CheckPoints(const std::vector<engine::Vector3>& points);

  engine::Ref<BezierCurve> m_Curve;
  engine::Ref<engine::GameObject> m_CurveRootObj;
  engine::Ref<engine::AudioSource> m_SoundPlayObj;
};
