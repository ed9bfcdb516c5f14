#include "scene/CameraModule.h"

#include "engine/core/GameObject.h"

namespace {

engine::Transform& RigOf(engine::Camera& camera) {
  engine::Transform& pose = camera.GetGameObject().GetTransform();
  engine::Transform* parent = pose.Parent();
  return parent ? *parent : pose;
}

}  // namespace

void CameraModule::SaveFov() {
  if (engine::Camera* camera = GetCamera()) savedFov_ = camera->fieldOfView;
}

void CameraModule::TakeOver(engine::Camera& camera) {
  camera_ = &camera;
  Fov = camera.fieldOfView;
  rigLocalPosition_ = RigOf(camera).LocalPosition();
}

void CameraModule::OnStart() {
  if (engine::Camera* camera = GetCamera()) TakeOver(*camera);
}

void CameraModule::OnLateUpdate() {
  engine::Camera* camera = GetCamera();
  if (!camera) return;
  if (camera_.Get() != camera) {
    TakeOver(*camera);
    return;
  }
  camera->fieldOfView = Fov + FovOffset;
  engine::Transform& rig = RigOf(*camera);
  rig.SetLocalPosition(rigLocalPosition_);
  rig.Translate(ParentPosOffset);
}
