#pragma once

#include "engine/core/Component.h"
#include "engine/gestures/QXPanRecognizer.h"
#include "engine/math/Math.h"

#include <functional>
#include <memory>

namespace engine {
class GameObject;
}
class CameraModule;
class ICameraModule;

// Glides the camera module's pose to a given pose or node, speeding up near the end, and reports the drags
// made while it is enabled. Found no game manager when made, it does nothing.
class LerpMoveCamera : public engine::Component {
 public:
  float m_fSpeed = 0.01f;  // interpolation factor per frame at the start
  float m_fFinishEpsilon = 0.005f;
  float m_fSpeedUpEpsilon = 0.1f;
  std::function<void()> OnMoveFinished;
  // (end - start, 0) of each completed drag, in screen pixels.
  std::function<void(const engine::Vector3&)> OnPanFinished;

  // Glides to the node's world pose; a null node is ignored (a running glide goes on).
  void MoveTo(engine::GameObject* node);
  void MoveTo(const engine::Vector3& pos, const engine::Quaternion& rot);
  // Puts the camera module on the node's pose at once and stops gliding.
  void SetTarget(engine::GameObject* node);
  void StopMove() { m_bDoFocus = false; }
  // The camera module's Enable (false without a module).
  bool EnableCameraModule() const;
  void SetEnableCameraModule(bool on);
  bool Moving() const { return m_bDoFocus; }
  QXPanRecognizer& PanRecognizer() { return m_PanRecognizer; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  CameraModule* Module() const;

  QXPanRecognizer m_PanRecognizer{0.5f};
  std::weak_ptr<ICameraModule> m_CamModule;
  bool m_bDoFocus = false;
  engine::Vector3 m_kTargetPos{0.f};
  engine::Quaternion m_kTargetRot{1.f, 0.f, 0.f, 0.f};
  float m_fRealSpeed = 0;
  bool m_registered = false;
};
