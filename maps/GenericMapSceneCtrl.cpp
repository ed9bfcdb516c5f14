/*
 * Passes the scripts' actions, the scene bounds and the enabled state on to one camera control,
 * and does nothing while none is set.
 */
#include "maps/GenericMapSceneCtrl.h"

#include "engine/core/GameObject.h"

#include <vector>

void GenericMapSceneCtrl::SetRayActions(std::function<void(engine::GameObject*)> tap,
                                        std::function<void(float, float)> pan) {
  if (!CameraCtrl) return;
  CameraCtrl->OnTapAction = std::move(tap);
  CameraCtrl->OnPanAction = std::move(pan);
}

void GenericMapSceneCtrl::Start() {
  engine::GameObject* lb = _PointLB.Get();
  engine::GameObject* rt = _PointRT.Get();
  if (!lb || !rt || !CameraCtrl) return;
  engine::Vector3 min = lb->GetTransform().Position();
  engine::Vector3 max = rt->GetTransform().Position();
  // Height is dropped: corners (-5, 0, -3) and (5, 0, 8) give {-5, -3, 5, 8}. Nothing is sorted,
  // so the first node must hold the lower x and z.
  CameraCtrl->InitSceneBound(std::vector<float>{min.x, min.z, max.x, max.z});
}

void GenericMapSceneCtrl::OnEnable() {
  if (CameraCtrl) CameraCtrl->Begin();
}

void GenericMapSceneCtrl::OnDisable() {
  if (CameraCtrl) CameraCtrl->End();
}
