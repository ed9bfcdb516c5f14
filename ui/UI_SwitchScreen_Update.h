#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/script/LuaFunction.h"
#include "engine/world/RenderTexture.h"
#include "frame/TimerMgr.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Animation;
class Camera;
class SkinnedMeshRenderer;
}  // namespace engine

// The cut-screen transition: it renders the registered cameras into a small texture, puts the picture on
// an animated mesh in front of everything, plays the mesh's clip and then calls the completion action. One
// holder object "UI_SwitchScreen_Update" under the UI canvas carries it from the first Instance() until
// ReleaseAll().
class UI_SwitchScreen_Update : public engine::Component {
 public:
  using Action = std::function<void()>;

  // The component, made on first use.
  static UI_SwitchScreen_Update* Instance();
  // Template names used by the next start that loads templates not loaded yet.
  static void SetPrefabName(const std::string& _sPrefabName, const std::string& _sDoorPrefabName);
  // Frees the cut instance, the background, the capture and every pending timer (no end step runs).
  static void ReleaseUI();
  // ReleaseUI, then gives the templates back and, when the cut template was loaded, ends the holder.
  static void ReleaseAll();
  static engine::RenderTextureFormat m_RenderTextureFormat();

  // Adds a capture camera unless it is there; captures draw the last added first.
  void AddCamera(engine::Camera* cam);
  void ClearCamera() { m_CamToRenderList.clear(); }
  void SetSwitchScreenParam(int _iDepth, int _iHeight);
  // Captures and plays; `_kAction` runs when the transition ends, also when there is no cut screen to play.
  void DoCaptureAndPlay(float _fStartDelay, float _fEndDelay, bool _bIsAutoCloseBlackBG, Action _kAction);
  void SetBlackBGShow(bool _bIsShow);
  // Calls the callback after that many seconds on the transition's timers; nothing for an empty one.
  void DelayCallLuaFunction(float _fTriggerTime, engine::LuaFunction _kCallback);

  float offset = 1;
  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  float MovieTimeLength() const { return m_movieTimeLength; }
  // The last capture; null after a release.
  static engine::RenderTexturePtr Capture();
  static engine::Camera* ShowCamera();
  static engine::GameObject* CutScreen();
  static engine::GameObject* Door();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void CreateShowCamera();
  void PrePareDoor();
  void Prepare();
  engine::RenderTexturePtr CaptureScreenToRT();
  void TryPlay(float start, float end, bool autoClose, Action action);
  void EndStep(bool autoClose, const Action& action);

  std::vector<engine::Ref<engine::Camera>> m_CamToRenderList;
  engine::Ref<engine::SkinnedMeshRenderer> m_SRender;
  engine::Ref<engine::Animation> m_ani;
  float m_movieTimeLength = 0;
  engine::FilterMode m_FilterMode = engine::FilterMode::Bilinear;
  int m_Depth = 24;
  int m_Height = 320;
  float m_ratio = 1;
  int m_Width = 0;
};
