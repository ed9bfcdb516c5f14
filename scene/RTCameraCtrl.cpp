/*
 * Keeps a map from id to camera, filled on demand: the two getters first call AddRTCamrea, which
 * takes the next slot number and has CreateRTCamera build the object under a shared root. Map,
 * root and slot counter are static, so all callers share them, and the process reset clears them
 * with the settings.
 */
#include "scene/RTCameraCtrl.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/world/Camera.h"

int RTCameraCtrl::OneOffset = 10;
int RTCameraCtrl::CamFov = 45;
int RTCameraCtrl::antiAliasing = 1;
int RTCameraCtrl::texture_depth = 16;
engine::RenderTextureFormat RTCameraCtrl::texture_format = engine::RenderTextureFormat::ARGB32;
engine::Ref<engine::GameObject> RTCameraCtrl::m_RTCameraRoot_Obj;
std::map<int64_t, RTCameraInfo> RTCameraCtrl::m_RTCameraObjDic;
int RTCameraCtrl::m_offsetCount = 0;

namespace {
const bool kReset = engine::ProcessState::OnReset([] {
  RTCameraCtrl::OneOffset = 10;
  RTCameraCtrl::CamFov = 45;
  RTCameraCtrl::antiAliasing = 1;
  RTCameraCtrl::texture_depth = 16;
  // Goes through the setter so that the device check also applies to the default.
  RTCameraCtrl::set_rt_texture_format(engine::RenderTextureFormat::ARGB32);
  RTCameraCtrl::DeleteAll();
});
}  // namespace

void RTCameraCtrl::DeleteAll() {
  m_RTCameraObjDic.clear();
  m_RTCameraRoot_Obj.Reset();
  m_offsetCount = 0;
}

void RTCameraCtrl::set_rt_texture_format(engine::RenderTextureFormat format) {
  engine::Engine* e = engine::Engine::Current();
  bool gles3 = e && e->App().graphicsDeviceType == engine::GraphicsDeviceType::OpenGLES3;
  texture_format = gles3 ? format : engine::RenderTextureFormat::ARGB32;
}

void RTCameraCtrl::AddRTCamrea(int64_t id) {
  if (m_RTCameraObjDic.count(id)) return;
  engine::GameObject* obj = nullptr;
  engine::Camera* camera = nullptr;
  // The counter is raised before the call, so the first camera gets slot 1 and stands one full
  // OneOffset from the root.
  CreateRTCamera(++m_offsetCount, obj, camera);
  if (!obj) return;
  m_RTCameraObjDic[id] = {id, obj, camera};
}

void RTCameraCtrl::CreateRTCamera(int slot, engine::GameObject*& obj, engine::Camera*& camera) {
  obj = nullptr;
  camera = nullptr;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  if (!m_RTCameraRoot_Obj) {
    engine::GameObject* root = e->CreateObject("RTCameraRoot");
    e->DontDestroyOnLoad(root);
    m_RTCameraRoot_Obj = root;
  }
  obj = e->CreateObject("RTCamera", m_RTCameraRoot_Obj.Get());
  // With OneOffset 10, slot 3 stands at x = 30. OneOffset is read here, so a later change moves no
  // existing camera.
  obj->GetTransform().SetLocalPosition({static_cast<float>(slot * OneOffset), -200.f, 0.f});
  camera = obj->GetComponent<engine::Camera>();
  if (!camera) camera = obj->AddComponent<engine::Camera>();
  int layer = engine::Layers::NameToLayer("UIRT");
  // A negative layer index must not be shifted, so an unknown layer gives mask 0 and the camera
  // draws nothing. Layer 5 would give 32.
  camera->cullingMask = layer >= 0 ? 1 << layer : 0;
  camera->clearFlags = engine::CameraClearFlags::SolidColor;
  camera->backgroundColor = {0, 0, 0, 0};
  camera->useOcclusionCulling = false;
  camera->nearClipPlane = 0.3f;
  camera->farClipPlane = static_cast<float>(OneOffset);
  camera->fieldOfView = static_cast<float>(CamFov);
}

engine::GameObject* RTCameraCtrl::GetRTCamreaObj(int64_t id) {
  AddRTCamrea(id);
  auto it = m_RTCameraObjDic.find(id);
  // AddRTCamrea has just run, so a miss here means there was no engine to create the object in.
  if (it == m_RTCameraObjDic.end()) {
    engine::LogError("GetRTCamreaObj Error:{}", id);
    return nullptr;
  }
  return it->second.RTCameraObj.Get();
}

engine::Camera* RTCameraCtrl::GetRTCamrea(int64_t id) {
  AddRTCamrea(id);
  auto it = m_RTCameraObjDic.find(id);
  if (it == m_RTCameraObjDic.end()) {
    engine::LogError("GetRTCamrea Error:{}", id);
    return nullptr;
  }
  return it->second.RTCamera.Get();
}

// Looks up without creating. The entry and its slot stay, and the getters later return the object
// still inactive.
void RTCameraCtrl::HideRTCameraObj(int64_t id) {
  auto it = m_RTCameraObjDic.find(id);
  if (it != m_RTCameraObjDic.end() && it->second.RTCameraObj) it->second.RTCameraObj->SetActive(false);
}

void RTCameraCtrl::DeleteRTCameraObj(int64_t id) {
  auto it = m_RTCameraObjDic.find(id);
  if (it == m_RTCameraObjDic.end()) return;
  // Forgotten first: the doll under the camera may be destroyed with it and ask again.
  engine::GameObject* obj = it->second.RTCameraObj.Get();
  m_RTCameraObjDic.erase(it);
  // Slots are not reused while a camera remains: with slots 1 and 2 taken, deleting the first
  // makes the next one 3, so it can't land on the camera still in 2.
  if (m_RTCameraObjDic.empty()) m_offsetCount = 0;
  if (obj) obj->GetEngine().Destroy(obj);
}
