/*
 * Builds an overlay camera beneath the main one and moves named layers between the two by editing
 * their culling masks. CreateSubCamera finds or makes the node and passes it to SetUp, which
 * records the camera and node that ShowSubCamera and SetSubCameraClearFlags work on later. The
 * main camera comes from the camera module when there is one and otherwise from the engine, and
 * the position and rotation setters choose between the same two routes.
 */
#include "scene/SubCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "scene/CameraModule.h"

namespace {

// Covers projection, clip planes, depth, masks, clearing and viewport but no transform; SetUp
// places the node itself.
void CopySettings(engine::Camera& to, const engine::Camera& from) {
  to.orthographic = from.orthographic;
  to.orthographicSize = from.orthographicSize;
  to.fieldOfView = from.fieldOfView;
  to.nearClipPlane = from.nearClipPlane;
  to.farClipPlane = from.farClipPlane;
  to.depth = from.depth;
  to.cullingMask = from.cullingMask;
  to.clearFlags = from.clearFlags;
  to.backgroundColor = from.backgroundColor;
  to.rect = from.rect;
}

}  // namespace

SubCamera* SubCamera::CreateSubCamera(const std::string& _sSubCamName, const std::vector<std::string>& _kLayerNames) {
  engine::Engine* engine = engine::Engine::Current();
  engine::GameObject* node = engine ? engine->Find(_sSubCamName, true) : nullptr;
  if (!node && engine) node = engine->CreateObject(_sSubCamName);
  if (!node) {
    engine::LogError("[CreateSubCamera]no No {} Camera node", _sSubCamName);
    return nullptr;
  }
  // Reusing the component means a second call with the same name sets up the same overlay again
  // instead of stacking another one on the node.
  auto* sub = node->GetComponent<SubCamera>();
  if (!sub) sub = node->AddComponent<SubCamera>();
  sub->SetUp(_kLayerNames);
  return sub;
}

CameraModule* SubCamera::Module() {
  // The search waits until a game manager exists. From then on it runs once, and its result is
  // kept even when it is null.
  if (!m_bModuleLookedUp && Lumbra::LuaHelper::GetGameManager()) {
    m_bModuleLookedUp = true;
    m_kCameraModule = dynamic_cast<CameraModule*>(ICameraModule::Find().lock().get());
  }
  return m_kCameraModule;
}

engine::Camera* SubCamera::LastMainCamera() {
  // When the cached reference yields null the lookup runs again, so a failed search is retried on
  // the next call.
  if (engine::Camera* cached = m_kLastCamera.Get()) return cached;
  CameraModule* module = Module();
  m_kLastCamera = module ? module->GetCamera() : engine::Camera::main();
  return m_kLastCamera.Get();
}

void SubCamera::SetUp(const std::vector<std::string>& layerNames) {
  if (!layerNames.empty()) m_kSubLayerNames = layerNames;
  engine::GameObject& node = GetGameObject();
  auto* camera = node.GetComponent<engine::Camera>();
  if (!camera) camera = node.AddComponent<engine::Camera>();
  engine::Camera* main = LastMainCamera();
  // The node found by name may already carry the main camera; the inequality keeps it from being
  // copied onto itself here and parented to itself below.
  if (main && main != camera) CopySettings(*camera, *main);
  // Must follow the copy, which brings in the main camera's own mask and clear flags.
  camera->cullingMask = 0;
  camera->clearFlags = engine::CameraClearFlags::Nothing;
  if (main && main != camera) {
    camera->depth = main->depth + 1;
    node.SetParent(&main->GetGameObject(), false);
    node.GetTransform().SetLocalPosition(engine::Vector3(0.f));
  }
  node.SetActive(false);
  m_kSubCamera = camera;
  m_kSubCameraObj = &node;
}

void SubCamera::SetSubCameraClearFlags(engine::CameraClearFlags _kFlag) {
  if (engine::Camera* camera = m_kSubCamera.Get()) camera->clearFlags = _kFlag;
}

void SubCamera::ShowSubCamera(bool _bIsShow) {
  engine::Camera* overlay = m_kSubCamera.Get();
  engine::GameObject* node = m_kSubCameraObj.Get();
  if (!overlay || !node) return;
  node->SetActive(_bIsShow);
  // The overlay's mask is rebuilt from zero on each call, so after hiding it holds no layers.
  overlay->cullingMask = 0;
  engine::Camera* main = engine::Camera::main();
  for (const std::string& name : m_kSubLayerNames) {
    int layer = engine::Layers::NameToLayer(name);
    // An unknown name gives a negative layer, and shifting by a negative count is undefined. A
    // valid layer 8 gives bit 256, which showing clears in the main mask and sets in the
    // overlay's.
    if (layer < 0) continue;
    int bit = 1 << layer;
    if (_bIsShow) {
      if (main) main->cullingMask &= ~bit;
      overlay->cullingMask |= bit;
    } else if (main) {
      main->cullingMask |= bit;
    }
  }
}

void SubCamera::SetMainCameraPos(const engine::Vector3& _vPos) {
  if (CameraModule* module = Module()) {
    module->SetPos(_vPos);
    if (engine::Camera* camera = module->GetCamera()) camera->GetTransform().SetPosition(_vPos);
  } else if (engine::Camera* camera = engine::Camera::main()) {
    camera->GetTransform().SetPosition(_vPos);
  }
}

void SubCamera::SetMainCameraRot(const engine::Vector3& _vRot) {
  if (CameraModule* module = Module()) {
    module->SetRot(engine::math::Euler(_vRot));
    // Reads the rotation back from the module, so the camera takes what the module holds after
    // SetRot.
    if (engine::Camera* camera = module->GetCamera()) camera->GetTransform().SetRotation(module->GetRot());
  } else if (engine::Camera* camera = engine::Camera::main()) {
    camera->GetTransform().SetRotation(engine::math::Euler(_vRot));
  }
}
