#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "services/LanguageService.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {
class Camera;
class Canvas;
class GameObject;
class GameObjectTemplate;
class Image;
class Outline;
class Shadow;
class Text;
class Transform;
}  // namespace engine
class CameraModule;
class DollControl;

// One small UI object floating in the world beside its anchor: a name, a speech word, a title board, a
// draw-card label or a template the caller names. Every bubble hangs under one world-space canvas
// ("3DGUIRoot", built on first use and kept for the run); each frame it follows its anchor, faces the camera
// or keeps the anchor's turn, keeps its screen size by its depth and hides when the camera cannot see it.
class BubbleInfo : public engine::Component {
 public:
  enum class BubbbleTypeEnum {
    BUBBLE_INFO = 0,
    BUBBLE_PLAYERNAME = 1,
    BUBBLE_WORD = 2,
    BUBBLE_TARNOKTITLE = 3,
    BUBBLE_CUSTOM = 4,
    BUBBLE_DRAWCARD = 5,
    Num = 6,
  };
  // A template cache entry: the loaded template (null while loading or after a failed load) and its name.
  struct PrefabObjNameName {
    engine::Ref<engine::GameObjectTemplate> Obj;
    std::string Name;
  };
  using UIObjCallback = std::function<void(engine::GameObject*)>;

  const char* TypeName() const override { return "BubbleInfo"; }
  ~BubbleInfo() override;

  // --- shared
  // The canvas object "3DGUIRoot", built on first read.
  static engine::GameObject* UICanvas_3D_Obj();
  // Shows or hides every bubble at once; a canvas built later is not hidden by an earlier false.
  static void SetUICanvas3DObjShow(bool show);
  // Starts the loads of the five built-in templates, once.
  static void PreLoadPrefab();
  // Releases the cached templates; PreLoadPrefab may run again.
  static void PrefabDicClear();
  // At a scene change: every bubble's UI object goes (scripts hear "OnReleaseAll3DUINode"), then the cache.
  static void ReleaseAllSubNode();
  // Forgets the shared canvas, cache and registry (the process reset; their objects die with the engine).
  static void ForgetShared();
  static size_t RegisteredCount() { return m_BubbleInfoDic.size(); }
  static bool CanvasExists();

  // --- per bubble
  BubbbleTypeEnum EBubbleType = BubbbleTypeEnum::BUBBLE_INFO;
  bool RotateSameCamera = false;
  bool IsAutoSize = false;
  engine::Vector3 UIOffset{0.f};
  engine::Vector3 UIRotation{0.f};
  engine::Vector3 UIScale{1.f};
  TextType m_TitleIDType = TextType::INTERFACE;
  int m_TitleID = 0;
  std::string m_Title = "Title";
  TextType m_MessageIDType = TextType::INTERFACE;
  int m_MessageID = 0;
  std::string m_Message = "Message";
  bool m_NeedOverlayShader = false;
  UIObjCallback LoadUIObjCompleteCall;
  float CheckCameraCanViewLength = 0;
  float CheckCameraCanViewBound = 0.1f;
  bool isShowDebugLine = false;
  float depthScaleMultiplier = 0.05f;
  bool CameraCanView = false;

  // Makes this a custom bubble of `templateName`, loaded now; `callback` gets the UI object once placed.
  void Create3DUIByCustomPrefab(const std::string& nodeName, const std::string& templateName, bool needOverlay,
                                UIObjCallback callback);
  void SetText(const std::string& title, const std::string& message);
  void SetTextID(int titleId, int messageId);
  void SetTitleGray(bool gray);
  void Set3DUIShowState(bool show);
  void SetCustomTrans(engine::Transform* anchor);
  void SetTransToHeadMarkPos(bool on);
  // Drops the UI object (after 1 s with `isDelay`, following meanwhile) and the bubble's registration.
  void Release3DUI(bool isDelay);
  void RunUIObjLoadCompleteCallback();
  // The view test alone; its result is CameraCanView.
  void CheckMainCameraCanView();

  int TitleType() const { return static_cast<int>(m_TitleIDType); }
  void SetTitleType(int type) { m_TitleIDType = static_cast<TextType>(type); }
  engine::Text* TextTitle() const;
  void SetTextTitle(engine::Text* text);
  engine::Image* ImageBG() const;
  void SetImageBG(engine::Image* image);
  engine::Image* ImageBGGray() const;
  void SetImageBGGray(engine::Image* image);
  engine::GameObject* UIRootObj() const { return m_UIObj.Get(); }
  bool IsLoadOk() const { return m_loadDone; }
  void SetIsLoadOk(bool done) { m_loadDone = done; }
  DollControl* DollCtrl() const;
  CameraModule* CameraMod();
  bool GrayState() const { return m_grayState; }

 protected:
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Create3DUI();
  void Instantiate(engine::GameObjectTemplate& prefab, const std::string& nodeName);
  void OnCustomLoaded(engine::Object* answer);
  void BindSlots();
  void FindTitleEffects();
  void UpdateText();
  void UpdateUI();
  engine::Camera* ViewCamera();

  // Shared state.
  static engine::Ref<engine::GameObject> m_UICanvas_3D_Obj;
  static engine::Ref<engine::Canvas> m_UICanvas_3D;
  static bool m_IsUICanvas3DObjRootShow;
  static std::map<BubbbleTypeEnum, PrefabObjNameName> m_PrefabDic;
  static std::map<BubbleInfo*, engine::Ref<engine::GameObject>> m_BubbleInfoDic;
  static bool m_isTryPreLoadPrefab;

  engine::Ref<engine::Text> m_TextTitle, m_TextTitleGray, m_TextMessage, m_TextMessageGray;
  engine::Ref<engine::Outline> m_TitleOutline;
  engine::Ref<engine::Shadow> m_TitleShadow;
  engine::Ref<engine::Image> m_ImageBG, m_ImageBGGray;
  engine::Ref<engine::GameObject> m_UIObj;
  CameraModule* m_CameraMod = nullptr;
  bool m_loadDone = false;
  std::string m_customNodeName, m_customTemplate;
  UIObjCallback m_customCallback;
  bool m_customToRequest = true;
  std::optional<int> m_customLoadId;
  engine::Ref<engine::GameObject> m_anchorObj;
  engine::Ref<DollControl> m_doll;
  bool m_show = true;
  bool m_grayRequest = false, m_grayState = false;
  bool m_headMarkRequest = false;
};
