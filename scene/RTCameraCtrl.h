#pragma once

#include "engine/core/Object.h"
#include "engine/world/RenderTexture.h"

#include <cstdint>
#include <map>

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

// A render-texture camera of one doll.
struct RTCameraInfo {
  int64_t InstanceID = 0;
  engine::Ref<engine::GameObject> RTCameraObj;
  engine::Ref<engine::Camera> RTCamera;
};

// The render-texture cameras of dolls shown on the UI, keyed by the doll's instance id. Each stands in its
// own slot under "RTCameraRoot" (kept across scene loads), `OneOffset` apart and seeing no further than
// that, so it sees only the doll placed under it.
class RTCameraCtrl {
 public:
  static int OneOffset;
  static int CamFov;
  static int antiAliasing;
  static int texture_depth;

  // The colour format of new render textures; set only on OpenGL ES 3 devices (ARGB32 elsewhere).
  static engine::RenderTextureFormat rt_texture_format() { return texture_format; }
  static void set_rt_texture_format(engine::RenderTextureFormat format);

  // Registers a camera in the next slot; nothing when `id` has one.
  static void AddRTCamrea(int64_t id);
  // The camera's object / camera, made when missing; null (logged) when it could not be made.
  static engine::GameObject* GetRTCamreaObj(int64_t id);
  static engine::Camera* GetRTCamrea(int64_t id);
  static void HideRTCameraObj(int64_t id);
  // Destroys and forgets the camera; the slots restart when none is left.
  static void DeleteRTCameraObj(int64_t id);
  // The camera object of `slot` under the root (made on first use); null without an engine.
  static void CreateRTCamera(int slot, engine::GameObject*& obj, engine::Camera*& camera);

  // Forgets every camera and the root (the process reset; their objects die with the engine).
  static void DeleteAll();
  static int OffsetCount() { return m_offsetCount; }
  static bool Has(int64_t id) { return m_RTCameraObjDic.count(id) != 0; }

 private:
  static engine::RenderTextureFormat texture_format;
  static engine::Ref<engine::GameObject> m_RTCameraRoot_Obj;
  static std::map<int64_t, RTCameraInfo> m_RTCameraObjDic;
  static int m_offsetCount;
};
