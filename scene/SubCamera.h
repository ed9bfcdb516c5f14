#pragma once

#include "engine/core/Component.h"
#include "engine/world/Camera.h"

#include <string>
#include <vector>

class CameraModule;

// An overlay camera under the main camera's node that can take some layers over from the main camera
// (the battle's black screen). Every operation before set-up does nothing.
class SubCamera : public engine::Component {
 public:
  const char* TypeName() const override { return "SubCamera"; }

  // Finds the node by name or path (or makes one at the scene root), gets or adds the component and sets it
  // up: a copy of the main camera that draws nothing and clears nothing, one deeper, parked inactive under
  // the main camera. A non-empty layer list replaces the default layers. Null (logged) without a node.
  static SubCamera* CreateSubCamera(const std::string& _sSubCamName, const std::vector<std::string>& _kLayerNames);

  engine::Camera* Sub_Camera() const { return m_kSubCamera.Get(); }
  // The main camera it overlays: the camera module's, else the engine's; cached once found.
  engine::Camera* LastMainCamera();
  void SetSubCameraClearFlags(engine::CameraClearFlags _kFlag);
  // Showing moves the listed layers from the main camera to the overlay; hiding gives them back.
  void ShowSubCamera(bool _bIsShow);
  // Through the camera module when there is one (its stored values, then the camera at once), else on
  // the engine's main camera directly.
  void SetMainCameraPos(const engine::Vector3& _vPos);
  void SetMainCameraRot(const engine::Vector3& _vRot);

  const std::vector<std::string>& LayerNames() const { return m_kSubLayerNames; }

 private:
  void SetUp(const std::vector<std::string>& layerNames);
  CameraModule* Module();

  CameraModule* m_kCameraModule = nullptr;
  bool m_bModuleLookedUp = false;
  engine::Ref<engine::Camera> m_kLastCamera;
  engine::Ref<engine::Camera> m_kSubCamera;
  engine::Ref<engine::GameObject> m_kSubCameraObj;
  std::vector<std::string> m_kSubLayerNames{"Character", "EffectSkill", "Bubble3DUI", "ShadowCaster"};
};
