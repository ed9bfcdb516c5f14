/*
 * Steers the camera module towards a view of the current target. CameraLook picks the offsets and
 * smoothing, LookGeometry turns them into a look point and a camera spot, and then ImmediateCamera
 * jumps there or LateUpdate eases there frame by frame. Both leave the pose alone when the module
 * or the target is missing.
 */
#include "battle/BattleCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/Rotations.h"
#include "engine/math/Smoothing.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/ModuleName.h"
#include "scene/CameraModule.h"

CameraModule* GameCameraModule() {
  GameManager* gm = Lumbra::LuaHelper::GetGameManager();
  return gm ? gm->FindGameModule<CameraModule>(ModuleName::Camera) : nullptr;
}

void BattleCamera::CameraLook(engine::GameObject* target, bool _bIsEvolution, bool _bImmediate) {
  _target = target;
  // Cleared first because the CamCfg branch sets neither offset and would otherwise inherit the
  // previous view's.
  _rotOffset = engine::Vector3(0.f);
  _posOffset = engine::Vector3(0.f);
  CamCfg* cfg = target && !_bIsEvolution ? target->GetComponent<CamCfg>() : nullptr;
  if (cfg) {
    camera_cfg = cfg->offset_config;
    cameraPositionSmoothing = cfg->vectorSmooth;
    cameraRotationSmoothing = cfg->rotationSmooth;
  } else {
    const offset_cfg& view = _bIsEvolution ? TrivvetEvolutionOffset_ : TrivvetDefaultOffset_;
    camera_cfg = view.vectorOffset;
    _rotOffset = view.rotationOffset;
    cameraPositionSmoothing = view.vectorSmooth;
    cameraRotationSmoothing = view.rotationSmooth;
    _posOffset = PlayerTargetOffset;
  }
  // LateUpdate divides by this value, so it must not be zero.
  if (cameraRotationSmoothing == 0) cameraRotationSmoothing = 0.01f;
  if (_bImmediate) ImmediateCamera();
}

bool BattleCamera::LookGeometry(engine::Vector3& look, engine::Vector3& spot) const {
  engine::GameObject* target = _target.Get();
  if (!target) return false;
  const engine::Transform& pose = target->GetTransform();
  engine::Quaternion R = engine::math::Euler(pose.LocalEulerAngles() + _rotOffset);
  look = pose.Position() + pose.Rotation() * _posOffset;
  // For an unrotated target at the origin with _posOffset (0,1,0), no _rotOffset and camera_cfg
  // (0,0,5), look is (0,1,0) and spot is (0,1,-5).
  spot = look - R * camera_cfg;
  return true;
}

void BattleCamera::ImmediateCamera() {
  engine::Vector3 look, spot;
  CameraModule* module = GameCameraModule();
  if (!module || !LookGeometry(look, spot)) return;
  module->SetPos(spot);
  module->SetRot(engine::math::LookRotation(look - spot));
  cameraVelocity = engine::Vector3(0.f);
  module->OnLateUpdate();
}

void BattleCamera::LateUpdate() {
  engine::Vector3 look, spot;
  CameraModule* module = GameCameraModule();
  if (!module || !LookGeometry(look, spot)) return;
  const float dt = static_cast<float>(GetEngine().Time().deltaTime);
  module->SetPos(engine::math::SmoothDamp(module->GetPos(), spot, cameraVelocity, cameraPositionSmoothing, dt));
  // A larger smoothing value turns more slowly: a 0.04 s frame with smoothing 8 gives a blend
  // factor of 0.005.
  module->SetRot(engine::math::NormalizedLerp(module->GetRot(), engine::math::LookRotation(look - spot),
                                              dt / cameraRotationSmoothing));
}
