/*
 * Builds a camera's near plane from its present pose and casts points onto it along the view
 * direction. ProjectPoint uses the stored plane, so SetCamera must run again after the camera
 * moves.
 */
#include "scene/CameraNearPlane.h"

#include "engine/core/Transform.h"
#include "engine/world/Camera.h"

void CameraNearPlane::SetCamera(const engine::Camera& camera) {
  const engine::Transform& pose = camera.GetTransform();
  Forward = pose.Forward();
  Center = pose.Position() + Forward * camera.nearClipPlane;
  NearPlane = engine::Plane(Forward, Center);
  _projectRay.direction = Forward;
}

bool CameraNearPlane::ProjectPoint(const engine::Vector3& point, engine::Vector3& projPoint) {
  projPoint = engine::Vector3(0.f);
  _projectRay.origin = point;
  float enter = 0;
  if (!NearPlane.Raycast(_projectRay, enter)) return false;
  projPoint = _projectRay.GetPoint(enter);
  return true;
}
