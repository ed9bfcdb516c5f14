#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

#include <string>
#include <vector>

class CameraModule;

// The game manager's camera module, which the battle cameras and camera commands write; null without one.
CameraModule* GameCameraModule();

// A view of the follow camera: the camera offset, the rotation added to the target's, and the smoothing.
struct offset_cfg {
  engine::Vector3 vectorOffset{0.f};
  engine::Vector3 rotationOffset{0.f};
  float vectorSmooth = 0;
  float rotationSmooth = 0;
};

// Put on a camera target: the view the follow camera takes of it.
class CamCfg : public engine::Component {
 public:
  const char* TypeName() const override { return "CamCfg"; }

  engine::Vector3 offset_config{0.f};
  float vectorSmooth = 0.6f;
  float rotationSmooth = 8;
};

// The battle's follow camera on "BattleCamera/CameraNode/Camera": it follows a preset node or an actor with a
// smoothed offset view, writing the camera module's pose each late frame while enabled.
class BattleCamera : public engine::Component {
 public:
  const char* TypeName() const override { return "BattleCamera"; }

  offset_cfg TrivvetDefaultOffset_;
  offset_cfg TrivvetEvolutionOffset_;
  engine::Vector3 PlayerTargetOffset{0.f};
  float cameraPositionSmoothing = 0.6f;
  float cameraRotationSmoothing = 8;
  engine::Ref<engine::GameObject> _target;
  engine::Vector3 camera_cfg{0.f};
  engine::Vector3 cameraVelocity{0.f};
  engine::Vector3 _rotOffset{0.f};
  engine::Vector3 _posOffset{0.f};
  bool m_Debug = false;
  std::vector<std::string> cam_path_array;

  // Picks the view for the target (the evolution view, else its CamCfg, else the default view); with
  // `_bImmediate` the camera is there in this frame. Works while the component is disabled.
  void CameraLook(engine::GameObject* target, bool _bIsEvolution = false, bool _bImmediate = false);
  // Puts the camera at its spot for the target at once, with no follow velocity left.
  void ImmediateCamera();

 protected:
  void LateUpdate() override;

 private:
  // The look point and the camera spot for the current target; false without one.
  bool LookGeometry(engine::Vector3& look, engine::Vector3& spot) const;
};
