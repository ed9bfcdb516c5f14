/*
 * Sets up the shared UI root and answers lookups in the UI asset tables. GetInst adopts a canvas
 * already in the scene or has BuildRoot make one, and AttachToPanelRoot puts the component on the
 * panel root. The static references are shared by these steps, so Reset must drop the instance and
 * camera before GetInst will search again. Start picks the scaler's match from the screen shape.
 * Table lookups depend on LoadUIConfig having filled one map per kind, in enum order, plus one map
 * by asset name.
 */
#include "ui/UIManager.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/world/Camera.h"
#include "engine/world/Material.h"
#include "frame/AppFacade.h"
#include "frame/LuaManager.h"
#include "frame/MyComponentCtrl.h"
#include "services/ConfigSource.h"
#include "services/JsonManager.h"
#include "ui/UIConst.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

using namespace engine;

Ref<UIManager> UIManager::m_Instance;
Ref<Canvas> UIManager::m_UICanvas;
Ref<CanvasScaler> UIManager::m_CanvasScaler;
Ref<GameObject> UIManager::m_UICanvasObj;
Ref<Camera> UIManager::m_UICam;
float UIManager::m_fScreenWidthScale = 0;
float UIManager::m_fScreenHeightScale = 0;
Ref<EventSystem> UIManager::m_EventSystem;
Ref<GameObject> UIManager::m_GUIRoot;
std::function<void(bool)> UIManager::s_ShowBubbleCanvas;

namespace {

// Both screen scales against the scaler's reference, with the zero guards; false when a reference side is
// not positive.
bool ScreenScales(const CanvasScaler& scaler, float& width, float& height) {
  // Keeps the divisions below defined. A 2668 by 1500 screen against a 1334 by 750 reference gives
  // 2 for both scales.
  if (scaler.referenceResolution.x <= 0 || scaler.referenceResolution.y <= 0) return false;
  const Application& app = scaler.GetEngine().App();
  width = static_cast<float>(app.screenWidth) / scaler.referenceResolution.x;
  // A screen side of 0 would give a scale of 0; it is logged and replaced by 1, and the function
  // still succeeds.
  if (width == 0) {
    LogError("m_ScreenWidthScale = 0!!");
    width = 1;
  }
  height = static_cast<float>(app.screenHeight) / scaler.referenceResolution.y;
  if (height == 0) {
    LogError("m_ScreenHeightScale = 0!!");
    height = 1;
  }
  return true;
}

const char* KindName(int kind) {
  static const char* kNames[] = {"Head", "Icon", "Skill", "UIOther", "Num"};
  // Num has a name although it has no table, since GetUIConfig prints it as the upper limit. Other
  // values give null, and KindText then prints the bare number.
  return kind >= 0 && kind <= 4 ? kNames[kind] : nullptr;
}

std::string KindText(int kind) {
  const char* name = KindName(kind);
  return name ? name : std::to_string(kind);
}

void LogScriptTraceback() {
  if (auto* lua = AppFacade::Instance().GetManager<LuaManager>("LuaManager")) lua->DoString(UIConst::TracebackWarning);
}

}  // namespace

// The order must follow UIConfigTypeEnum, because a table's position here becomes its index in
// configDicList: Head 0, Icon 1, Skill 2, UIOther 3.
UIManager::UIManager()
    : UIConfigNameArray{"UI/ABFileConfigHead", "UI/ABFileConfigIcon", "UI/ABFileConfigSkill", "UI/ABFileConfigUI"} {}

Camera* UIManager::UICamera() const { return m_UICam.Get(); }
EventSystem* UIManager::UIEventSystem() { return m_EventSystem.Get(); }

// Needs m_GUIRoot to be set, as the root is used without a check; both callers see to that first.
void UIManager::AttachToPanelRoot() {
  GameObject* root = m_GUIRoot.Get();
  m_Instance = MyComponentCtrl::Attach<UIManager>(UIConst::UIManagerHolder, false, root, true, false);
  root->GetTransform().SetLocalPosition(Vector3(0.f));
}

UIManager* UIManager::GetInst() {
  if (m_Instance) return m_Instance.Get();
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  if (s_ShowBubbleCanvas) s_ShowBubbleCanvas(true);
  m_UICanvasObj = engine->Find(UIConst::UICanvasName);
  if (GameObject* canvasObj = m_UICanvasObj.Get()) {
    m_GUIRoot = engine->FindWithTag(UIConst::GUIRoot);
    if (m_GUIRoot) AttachToPanelRoot();
    else LogError("Can't find GUIRoot!!!");
    // A held camera is kept. Otherwise the tag is tried before the name, and a camera found by
    // name receives the tag so that the next search by tag finds it.
    if (!m_UICam) {
      GameObject* camObj = engine->FindWithTag(UIConst::GuiCameraTag);
      if (!camObj) camObj = engine->Find(UIConst::UICameraName);
      if (camObj) {
        camObj->SetTag(UIConst::GuiCameraTag);
        m_UICam = camObj->GetComponent<Camera>();
      } else {
        LogError("Can't find UICamera");
      }
    }
    if (!m_UICanvas) {
      m_UICanvas = canvasObj->GetComponent<Canvas>();
      if (!m_UICanvas) LogError("UICanvas <Canvas> is not exist!!!");
    }
  } else {
    BuildRoot(*engine);
  }
  GameObject* canvasObj = m_UICanvasObj.Get();
  // An event system that already exists is left in charge, and m_EventSystem is not pointed at it.
  if (!engine->FindObjectOfType<EventSystem>()) {
    GameObject* esObj = engine->CreateObject(UIConst::EventSystemName, canvasObj);
    auto* es = esObj->AddComponent<EventSystem>();
    esObj->AddComponent<PointerInputModule>();
    // The cast comes before the division, so this is whole-number arithmetic: 326 dpi gives 7
    // pixels, and anything under 42 dpi gives 0.
    es->pixelDragThreshold = static_cast<int>(engine->App().dpi) / 42;
    m_EventSystem = es;
  }
  // Objects created under the canvas, such as the event system above, persist along with it.
  engine->DontDestroyOnLoad(canvasObj);
  return m_Instance.Get();
}

void UIManager::BuildRoot(Engine& engine) {
  GameObject* canvasObj = engine.CreateObject(UIConst::UICanvasName);
  canvasObj->SetLayer(UIConst::UILayer);
  RectTransform::Ensure(*canvasObj)->GetTransform().SetLocalPosition(Vector3(0.f));
  auto* canvas = canvasObj->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->planeDistance = 10;
  auto* scaler = canvasObj->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {ManualWidth, ManualHeight};
  scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
  // Matching the height fully is the starting value; SetMatchWidthOrHeight chooses again once the
  // component starts.
  scaler->matchWidthOrHeight = 1;
  scaler->referencePixelsPerUnit = 100;
  canvasObj->AddComponent<GraphicRaycaster>();
  m_UICanvasObj = canvasObj;
  m_UICanvas = canvas;

  GameObject* camObj = engine.CreateObject(UIConst::UICameraName, canvasObj);
  camObj->SetLayer(UIConst::UILayer);
  camObj->GetTransform().SetLocalPosition({0, 0, -1000});
  camObj->SetTag(UIConst::GuiCameraTag);
  auto* cam = camObj->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::Depth;
  cam->backgroundColor = {0, 0, 0, 0};
  // Bits 5 and 8 are set, so the camera draws layers 5 and 8 only.
  cam->cullingMask = 32 | 256;
  cam->orthographic = true;
  // An orthographic size is half the visible height in world units: half of 750 is 375, and at 100
  // pixels per unit that is 3.75.
  cam->orthographicSize = 375.f / scaler->referencePixelsPerUnit;
  cam->depth = 10;
  canvas->SetWorldCamera(cam);
  m_UICam = cam;

  GameObject* safeObj = engine.CreateObject(UIConst::SafeCameraName, canvasObj);
  auto* safe = safeObj->AddComponent<Camera>();
  // Draws no layer at all and only clears the screen to black. Its depth of −50 puts it before the
  // UI camera at 10, which clears depth but not colour.
  safe->cullingMask = 0;
  safe->clearFlags = CameraClearFlags::SolidColor;
  safe->backgroundColor = Color::Black();
  safe->depth = -50;

  GameObject* root = engine.CreateObject(UIConst::GUIRoot, canvasObj);
  root->GetTransform().SetLocalPosition(Vector3(0.f));
  root->GetTransform().SetLocalScale(Vector3(1.f));
  root->SetTag(UIConst::GUIRoot);
  root->SetLayer(UIConst::UILayer);
  RectTransform* rt = RectTransform::Ensure(*root);
  // Anchors on opposite corners with zero offsets stretch the panel root over the whole canvas,
  // whatever its size.
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetAnchoredPosition3D(Vector3(0.f));
  rt->SetOffsetMin({0, 0});
  rt->SetOffsetMax({0, 0});
  // Must come before AttachToPanelRoot, which reads the root from this static.
  m_GUIRoot = root;
  AttachToPanelRoot();
  canvas->UpdateRootLayout();
}

void UIManager::SetMatchWidthOrHeight() {
  GameObject* parent = GetGameObject().Parent();
  if (!parent) return;
  m_UICanvas = parent->GetComponentInChildren<Canvas>(true);
  m_CanvasScaler = parent->GetComponentInChildren<CanvasScaler>(true);
  CanvasScaler* scaler = m_CanvasScaler.Get();
  if (!scaler) return;
  float w = 0, h = 0;
  if (!ScreenScales(*scaler, w, h)) return;
  // A function-local static registers the reset callback once, however many times this method
  // runs.
  [[maybe_unused]] static const bool reset = engine::ProcessState::OnReset([] {
    m_fScreenWidthScale = 0;
    m_fScreenHeightScale = 0;
  });
  m_fScreenWidthScale = w;
  m_fScreenHeightScale = h;
  // The smaller scale wins, so the reference area fits on the screen. At 1624 by 750 the scales
  // are about 1.22 and 1, and height is matched; at 1024 by 768 they are about 0.77 and 1.02, and
  // width is matched.
  scaler->matchWidthOrHeight = w >= h ? 1.f : 0.f;
}

void UpdateMatchWidthOrHeight::Update() {
  auto* scaler = GetGameObject().GetComponentInChildren<CanvasScaler>();
  float w = 0, h = 0;
  // Makes the same choice as SetMatchWidthOrHeight but leaves the shared screen scales alone.
  if (!scaler || !ScreenScales(*scaler, w, h)) return;
  scaler->matchWidthOrHeight = h <= w ? 1.f : 0.f;
}

void UIManager::Reset() {
  // Both references are cleared first, because GetInst returns early while an instance is held and
  // skips the search for a held camera.
  m_Instance.Reset();
  m_UICam.Reset();
  GetInst();
  ResetUICameraOrthographicSize();
}

void UIManager::ResetUICameraOrthographicSize() {
  GetInst();
  Camera* cam = m_UICam.Get();
  if (!cam) return;
  // Half the vertical angle at which the orthographic height is seen from the camera's distance to
  // z = 0. The factor below is 2 · 180 / π, giving the full angle in degrees: size 3.75 at
  // distance 3.75 gives 45° and then 90°. The size is read here before the last line resets it.
  float angle = std::atan2(cam->orthographicSize, std::fabs(cam->GetTransform().Position().z));
  float fov = angle * 114.59156f;
  // Headless, the device's screen convention is the identity.
  Shader::SetGlobalMatrix(UIConst::PerspCamProj,
                          glm::perspective(fov * kDeg2Rad, cam->aspect(), cam->nearClipPlane, cam->farClipPlane));
  // Turning the unit forward axis by a fixed rotation yields a direction of length 1.
  Vector3 light = math::Euler({-147.02f, 13.7f, 0.f}) * Vector3(0, 0, 1);
  Shader::SetGlobalFloatArray(UIConst::GlobalCharLight, {light.x, light.y, light.z});
  // Before the root's start step no scaler is held yet: the canvas's own one serves.
  CanvasScaler* scaler = m_CanvasScaler.Get();
  if (!scaler && m_UICanvasObj) scaler = m_UICanvasObj->GetComponent<CanvasScaler>();
  float ppu = scaler ? scaler->referencePixelsPerUnit : 100.f;
  cam->orthographicSize = 375.f / ppu;
}

void UIManager::SetUICameraOrthographicSize(float size) {
  if (Camera* cam = m_UICam.Get()) cam->orthographicSize = size;
}

// Pointers handed out by GetUIConfig refer into these maps and end here; LoadUIConfig calls this
// too.
void UIManager::Clear() {
  configAssetNameList.clear();
  configDicList.clear();
}

void UIManager::LoadUIConfig() {
  Clear();
  for (const std::string& name : UIConfigNameArray) LoadUIConfigByName(name);
}

void UIManager::LoadUIConfigByName(const std::string& name) {
  // A missing or broken table keeps its slot (empty), so later kinds stay at their own index.
  std::map<int, UIABConfigClass>& dic = configDicList.emplace_back();
  std::optional<Bytes> bytes = ConfigSource::LoadMultiVersionConfigBytes(name);
  if (!bytes || bytes->empty()) {
    LogError("LoadUIConfigByName error,[{}] Can't find !", name);
    return;
  }
  try {
    // A ConfigError partway ends this table only: rows already stored stay, and LoadUIConfig goes
    // on to the next name.
    for (ConfigRow& row : JsonManager::ParseConfigRows(std::move(bytes))) {
      UIABConfigClass record(row.GetInt("id"), row.Get<std::string>("ab_name"), row.Get<std::string>("asset_name"));
      // Neither emplace overwrites, so the first row with an id wins within its table. The
      // asset-name map is shared by the tables, so there the earliest one loaded wins.
      dic.emplace(record.ID(), record);
      configAssetNameList.emplace(record.AssetName(), record);
    }
  } catch (const ConfigError& e) {
    LogError("LoadUIConfigByName error,[{}] {}", name, e.what());
  }
}

const UIABConfigClass* UIManager::GetUIConfig(UIConfigTypeEnum type, int id) {
  int kind = static_cast<int>(type);
  int num = static_cast<int>(UIConfigTypeEnum::Num);
  // The checks run from kind to loaded table to id, so the index and the lookup further down are
  // in range. Each failed check logs its own message and then falls through to the shared
  // traceback.
  if (kind < 0 || kind >= num) {
    LogError("GetUIConfig error: type [{}] < UIConfigTypeEnum.Num[{}]", KindText(kind), KindText(num));
  } else if (kind >= static_cast<int>(configDicList.size())) {
    LogError("GetUIConfig error: type [{}] < configDicList.Count[{}]", KindText(kind), configDicList.size());
  } else if (auto it = configDicList[kind].find(id); it == configDicList[kind].end()) {
    LogError("dic not ContainsKey type[{}],id[{}]", KindText(kind), id);
  } else {
    return &it->second;
  }
  LogScriptTraceback();
  return nullptr;
}

const UIABConfigClass* UIManager::GetUIConfig(const std::string& sUIName) const {
  auto it = configAssetNameList.find(sUIName);
  return it == configAssetNameList.end() ? nullptr : &it->second;
}

std::string UIManager::GetUIConfigName(int type, int id) {
  const UIABConfigClass* record = GetUIConfig(type, id);
  return record ? record->AssetName() : std::string();
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset =
    engine::ProcessState::OnReset([] { UIManager::SetBubbleCanvasShow(nullptr); });
}  // namespace
