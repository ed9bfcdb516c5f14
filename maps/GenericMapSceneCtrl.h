#pragma once

#include "engine/core/Component.h"
#include "scene/MapCameraCtrl.h"

#include <functional>
#include <memory>

// The control of a map scene without a population: it hands the scripts' tap and pan actions to the scene's
// map camera control, gives that control the pannable area between two corner nodes, and begins and ends it
// with the component.
class GenericMapSceneCtrl : public engine::Component {
 public:
  const char* TypeName() const override { return "GenericMapSceneCtrl"; }

  std::shared_ptr<MapCameraCtrl> CameraCtrl;
  engine::Ref<engine::GameObject> ModelRoot;
  engine::Ref<engine::GameObject> _PointLB, _PointRT;

  // Nothing without a camera control.
  void SetRayActions(std::function<void(engine::GameObject*)> tap, std::function<void(float, float)> pan);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
};
