/*
 * Save copies the local pose of the camera and its parent into the fields and Reset writes it
 * back, so Save has to run first; otherwise Reset applies the default identity pose.
 */
#include "scene/ResetCameraTransform.h"

#include "engine/core/GameObject.h"
#include "engine/world/Camera.h"

void ResetCameraTransform::Save() {
  if (!GetGameObject().GetComponent<engine::Camera>()) return;
  engine::Transform& pose = GetTransform();
  m_kPos = pose.LocalPosition();
  m_kRot = pose.LocalRotation();
  m_kScale = pose.LocalScale();
  if (engine::Transform* rig = pose.Parent()) {
    m_kParentPos = rig->LocalPosition();
    m_kParentRot = rig->LocalRotation();
    m_kParentScale = rig->LocalScale();
  }
}

void ResetCameraTransform::Reset() {
  if (!GetGameObject().GetComponent<engine::Camera>()) return;
  engine::Transform& pose = GetTransform();
  pose.SetLocalPosition(m_kPos);
  pose.SetLocalRotation(m_kRot);
  pose.SetLocalScale(m_kScale);
  // The parent is looked up again here, so the saved rig pose goes to whichever parent the camera
  // has now.
  if (engine::Transform* rig = pose.Parent()) {
    rig->SetLocalPosition(m_kParentPos);
    rig->SetLocalRotation(m_kParentRot);
    rig->SetLocalScale(m_kParentScale);
  }
}
