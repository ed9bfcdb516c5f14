/*
 * Keeps a UI bubble over a scene node. Start and Update call Create3DUI until a load is settled,
 * Instantiate puts a copy of the template under one shared world-space canvas, and UpdateUI
 * places, shows, turns and scales it on each update. Built-in kinds take their templates from a
 * shared cache that PreLoadPrefab fills, while a custom bubble loads its own and finishes in
 * OnCustomLoaded. Text and gray requests are stored and written by UpdateText, which needs the UI
 * to exist. The canvas, the cache and the registry of bubbles are static, so ReleaseAllSubNode and
 * ForgetShared act on all bubbles at once.
 */
#include "scene/BubbleInfo.h"

#include "delivery/BundleLoadManager.h"
#include "engine/assets/Asset.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/Shadow.h"
#include "engine/canvas/Text.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/ProcessState.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/ResourceManager.h"
#include "frame/Util.h"
#include "scene/CameraModule.h"
#include "scene/DollControl.h"
#include "scene/OrvoActorCtrl.h"
#include "ui/AddGUIOverlayShader.h"
#include "ui/UITools.h"

#include <vector>

using Kind = BubbleInfo::BubbbleTypeEnum;

engine::Ref<engine::GameObject> BubbleInfo::m_UICanvas_3D_Obj;
engine::Ref<engine::Canvas> BubbleInfo::m_UICanvas_3D;
bool BubbleInfo::m_IsUICanvas3DObjRootShow = true;
// An entry whose Obj is null has been requested but has no usable template yet; Create3DUI keeps
// waiting on it.
std::map<Kind, BubbleInfo::PrefabObjNameName> BubbleInfo::m_PrefabDic;
// The keys are plain pointers, so a bubble must take itself out before it dies.
std::map<BubbleInfo*, engine::Ref<engine::GameObject>> BubbleInfo::m_BubbleInfoDic;
bool BubbleInfo::m_isTryPreLoadPrefab = false;

namespace {

// Template, node-name suffix and child paths of each built-in kind: title, gray title, message, gray
// message, background, gray background ("" where the kind has none).
struct KindInfo {
  const char* prefab;
  const char* suffix;
  const char* title;
  const char* titleGray;
  const char* message;
  const char* messageGray;
  const char* bg;
  const char* bgGray;
};
// Indexed by the kind's numeric value, so the rows must stay in the enum's order.
const KindInfo kKinds[] = {
    {"UI_BubbleInfo_Item", "_BubbleInfo", "Node_Bubble/Image_BubbleBG/Text_Title", "",
     "Node_Bubble/Image_BubbleBG/Text_Message", "", "Node_Bubble/Image_BubbleBG", ""},
    {"UI_BubblePlayerName_Item", "_BubblePlayerName", "Node_Bubble/Text_UserName", "", "", "", "", ""},
    {"UI_BubbleWord_Item", "_BubbleWord", "Node_Bubble/Image_BG/Text_Word", "", "", "", "", ""},
    {"UI_BubbleTarnokTitle_Item", "_BubbleTarnokTitle", "Node_Bubble/Node_BubbleBG/Text_Title",
     "Node_Bubble/Node_BubbleBGGray/Text_Title", "Node_Bubble/Node_BubbleBG/Image_BubbleBG/Text_Desc",
     "Node_Bubble/Node_BubbleBGGray/Image_BubbleBGGray/Text_Unlock_Level", "Node_Bubble/Node_BubbleBG/Image_BubbleBG",
     "Node_Bubble/Node_BubbleBGGray/Image_BubbleBGGray"},
    {"", "", "", "", "", "", "", ""},
    {"UI_BubbleDrawEquip_Item", "_BubbleDrawCard", "Node_Bubble/Image_OneBG/Text_Message", "",
     "Node_Bubble/Image_TenBG/Text_Message", "", "", ""},
};
constexpr Kind kPreloaded[] = {Kind::BUBBLE_INFO, Kind::BUBBLE_PLAYERNAME, Kind::BUBBLE_WORD, Kind::BUBBLE_TARNOKTITLE,
                               Kind::BUBBLE_DRAWCARD};

const KindInfo* InfoOf(Kind kind) {
  int k = static_cast<int>(kind);
  // 5 is the last index of kKinds; a further row needs a higher bound.
  return k >= 0 && k <= 5 ? &kKinds[k] : nullptr;
}

template <class T>
T* At(engine::GameObject& root, const char* path) {
  if (!*path) return nullptr;
  engine::GameObject* o = root.FindChild(path);
  return o ? o->GetComponent<T>() : nullptr;
}

void Show(engine::Component* c, bool on) {
  if (c) c->GetGameObject().SetActive(on);
}

// For BUBBLE_TARNOKTITLE the title sits beside the background image, so only hiding their common
// parent removes title, message and image together.
void ShowParent(engine::Component* c, bool on) {
  if (c && c->GetGameObject().Parent()) c->GetGameObject().Parent()->SetActive(on);
}

// Says nothing of depth: a point behind the camera can pass too.
bool Inside(const engine::Vector3& v) { return v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1; }

const bool kReset = engine::ProcessState::OnReset([] { BubbleInfo::ForgetShared(); });

}  // namespace

// Only forgets: unlike ReleaseAllSubNode it destroys no node and releases no template through
// ResourceManager.
void BubbleInfo::ForgetShared() {
  m_UICanvas_3D_Obj.Reset();
  m_UICanvas_3D.Reset();
  m_IsUICanvas3DObjRootShow = true;
  m_PrefabDic.clear();
  m_BubbleInfoDic.clear();
  m_isTryPreLoadPrefab = false;
}

BubbleInfo::~BubbleInfo() { m_BubbleInfoDic.erase(this); }

bool BubbleInfo::CanvasExists() { return static_cast<bool>(m_UICanvas_3D_Obj); }

engine::GameObject* BubbleInfo::UICanvas_3D_Obj() {
  if (engine::GameObject* existing = m_UICanvas_3D_Obj.Get()) return existing;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  engine::GameObject* root = e->CreateObject("3DGUINodeRoot");
  engine::GameObject* obj = e->CreateObject("GameObject", root);
  obj->SetLayer(engine::Layers::NameToLayer("Bubble3DUI"));
  engine::RectTransform::Ensure(*obj);
  obj->GetTransform().SetLocalPosition(engine::Vector3(0.f));
  // 100 canvas units become 2 world units.
  obj->GetTransform().SetLocalScale(engine::Vector3(0.02f));
  obj->SetName("3DGUIRoot");
  auto* canvas = obj->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::WorldSpace;
  auto* scaler = obj->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1334, 750};
  scaler->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
  scaler->matchWidthOrHeight = 1;
  scaler->referencePixelsPerUnit = 100;
  obj->AddComponent<engine::GraphicRaycaster>();
  // Given to the root, so the canvas and the bubbles under it outlive a scene change and have to
  // be released explicitly.
  e->DontDestroyOnLoad(root);
  m_UICanvas_3D_Obj = obj;
  m_UICanvas_3D = canvas;
  return obj;
}

void BubbleInfo::SetUICanvas3DObjShow(bool show) {
  // Kept as well as applied, because UpdateUI switches the canvas back on only while this is true.
  m_IsUICanvas3DObjRootShow = show;
  if (engine::GameObject* canvas = m_UICanvas_3D_Obj.Get()) canvas->SetActive(show);
}

void BubbleInfo::PreLoadPrefab() {
  if (m_isTryPreLoadPrefab) return;
  // One pass only: a load that failed is not asked for again until PrefabDicClear lowers the flag.
  m_isTryPreLoadPrefab = true;
  for (Kind kind : kPreloaded) {
    if (m_PrefabDic.count(kind)) continue;
    // Entered before the request, so an answer that comes inside the call finds its entry.
    m_PrefabDic[kind] = {nullptr, InfoOf(kind)->prefab};
    ResourceManager::LoadPrefabAsync(InfoOf(kind)->prefab, [kind](engine::Object* answer) {
      // Searched again because PrefabDicClear may have emptied the cache since; an answer without
      // an entry is dropped.
      auto it = m_PrefabDic.find(kind);
      if (it != m_PrefabDic.end()) it->second.Obj = dynamic_cast<engine::GameObjectTemplate*>(answer);
    });
  }
}

void BubbleInfo::PrefabDicClear() {
  // The static map is emptied before the releases, and the clear gives the moved-from map a
  // defined state.
  auto cache = std::move(m_PrefabDic);
  m_PrefabDic.clear();
  for (auto& [kind, entry] : cache) ResourceManager::ReleaseResource(entry.Name);
  m_isTryPreLoadPrefab = false;
}

void BubbleInfo::ReleaseAllSubNode() {
  if (m_UICanvas_3D_Obj) {
    Lumbra::Util::CallMethodNoResults("EventManager", "OnGlobalEvent", std::string("OnReleaseAll3DUINode"));
    if (engine::Canvas* canvas = m_UICanvas_3D.Get()) canvas->SetWorldCamera(nullptr);
    // Release3DUI erases from m_BubbleInfoDic, which would break a loop over the map itself; the
    // references also let a bubble that died meanwhile be skipped.
    std::vector<engine::Ref<BubbleInfo>> bubbles;
    for (auto& [bubble, obj] : m_BubbleInfoDic) bubbles.emplace_back(bubble);
    for (auto& b : bubbles)
      if (BubbleInfo* bubble = b.Get()) bubble->Release3DUI(false);
    m_BubbleInfoDic.clear();
  }
  // Comes after the bubbles are down, and also runs when no canvas was ever built.
  PrefabDicClear();
}

void BubbleInfo::Create3DUIByCustomPrefab(const std::string& nodeName, const std::string& templateName,
                                          bool needOverlay, UIObjCallback callback) {
  EBubbleType = Kind::BUBBLE_CUSTOM;
  m_customNodeName = nodeName;
  m_customTemplate = templateName;
  m_customCallback = std::move(callback);
  // False means the template is held; Release3DUI sets it to true, and Create3DUI may then repeat
  // this request.
  m_customToRequest = false;
  RotateSameCamera = true;
  IsAutoSize = true;
  m_NeedOverlayShader = needOverlay;
  engine::Ref<BubbleInfo> self = this;
  bool answered = false;
  int id = ResourceManager::LoadPrefabAsync(templateName, [self, &answered](engine::Object* answer) {
    answered = true;
    if (BubbleInfo* b = self.Get()) b->OnCustomLoaded(answer);
  });
  // An answer inside the call has already settled the load.
  if (!answered) m_customLoadId = id;
}

void BubbleInfo::OnCustomLoaded(engine::Object* answer) {
  m_customLoadId.reset();
  // Set even when the answer is no template, which stops Update from asking again.
  m_loadDone = true;
  auto* prefab = dynamic_cast<engine::GameObjectTemplate*>(answer);
  if (!prefab) return;
  Instantiate(*prefab, m_customNodeName);
  if (engine::GameObject* obj = m_UIObj.Get()) {
    if (m_NeedOverlayShader && !obj->GetComponent<AddGUIOverlayShader>()) obj->AddComponent<AddGUIOverlayShader>();
    // Runs before the callback, so that with a camera at hand the callback gets a node already
    // placed.
    UpdateUI();
    if (m_customCallback) m_customCallback(obj);
  }
}

void BubbleInfo::Instantiate(engine::GameObjectTemplate& prefab, const std::string& nodeName) {
  engine::GameObject* canvas = UICanvas_3D_Obj();
  if (!canvas) return;
  engine::GameObject* obj = BundleLoadManager::InstantiateObject(&prefab, nodeName, canvas);
  if (!obj) return;
  m_UIObj = obj;
  if (EBubbleType != Kind::BUBBLE_CUSTOM) {
    // BindSlots can turn m_NeedOverlayShader on for the kind, so the shader check has to follow
    // it.
    BindSlots();
    if (m_NeedOverlayShader && !obj->GetComponent<AddGUIOverlayShader>()) obj->AddComponent<AddGUIOverlayShader>();
  }
  if (!obj->GetComponent<engine::Canvas>()) {
    obj->AddComponent<engine::Canvas>()->overrideSorting = true;
    obj->AddComponent<engine::GraphicRaycaster>();
  }
  // Starts hidden; UpdateUI shows it after the visibility test and sets its position in the same
  // step.
  obj->SetActive(false);
  m_BubbleInfoDic[this] = obj;
}

void BubbleInfo::BindSlots() {
  engine::GameObject* obj = m_UIObj.Get();
  const KindInfo* info = InfoOf(EBubbleType);
  if (!obj || !info) return;
  m_TextTitle = At<engine::Text>(*obj, info->title);
  m_TextTitleGray = At<engine::Text>(*obj, info->titleGray);
  m_TextMessage = At<engine::Text>(*obj, info->message);
  m_TextMessageGray = At<engine::Text>(*obj, info->messageGray);
  m_ImageBG = At<engine::Image>(*obj, info->bg);
  m_ImageBGGray = At<engine::Image>(*obj, info->bgGray);
  FindTitleEffects();
  // The kind's own rules override what was set on the bubble before; kinds without a case keep
  // those settings.
  switch (EBubbleType) {
    case Kind::BUBBLE_PLAYERNAME:
      IsAutoSize = true;
      m_NeedOverlayShader = true;
      break;
    case Kind::BUBBLE_WORD:
      IsAutoSize = true;
      break;
    case Kind::BUBBLE_TARNOKTITLE:
      ShowParent(m_ImageBGGray.Get(), false);
      RotateSameCamera = true;
      m_NeedOverlayShader = true;
      break;
    default:
      break;
  }
}

void BubbleInfo::FindTitleEffects() {
  // Cleared first, so a title without effects, or none at all, does not keep those of the title
  // before.
  m_TitleOutline.Reset();
  m_TitleShadow.Reset();
  engine::Text* title = m_TextTitle.Get();
  if (!title) return;
  m_TitleOutline = title->GetGameObject().GetComponent<engine::Outline>();
  // An outline is a kind of shadow: the shadow is the first one that is not the outline.
  for (engine::Shadow* s : title->GetGameObject().GetComponents<engine::Shadow>())
    if (!dynamic_cast<engine::Outline*>(s)) {
      m_TitleShadow = s;
      break;
    }
}

void BubbleInfo::Create3DUI() {
  if (m_UIObj) return;
  if (EBubbleType == Kind::BUBBLE_CUSTOM) {
    // The first request comes from Create3DUIByCustomPrefab itself; this only repeats it after a
    // release.
    if (m_customToRequest) {
      m_customToRequest = false;
      Create3DUIByCustomPrefab(m_customNodeName, m_customTemplate, m_NeedOverlayShader, m_customCallback);
    }
    return;
  }
  const KindInfo* info = InfoOf(EBubbleType);
  std::string nodeName = GetGameObject().Name() + (info ? info->suffix : "");
  auto it = m_PrefabDic.find(EBubbleType);
  if (it == m_PrefabDic.end()) {
    PreLoadPrefab();
    return;
  }
  engine::GameObjectTemplate* prefab = it->second.Obj.Get();
  if (!prefab) return;
  // Set before the copy is made, so a failed instantiation is not tried again on each update.
  m_loadDone = true;
  Instantiate(*prefab, nodeName);
  // UpdateText ignores calls without a UI, so texts set earlier reach the slots only here.
  UpdateText();
  RunUIObjLoadCompleteCallback();
}

void BubbleInfo::SetText(const std::string& title, const std::string& message) {
  m_Title = title;
  m_Message = message;
  UpdateText();
}

void BubbleInfo::SetTextID(int titleId, int messageId) {
  m_TitleID = titleId;
  m_MessageID = messageId;
  UpdateText();
}

void BubbleInfo::SetTitleGray(bool gray) {
  if (gray == m_grayRequest) return;
  m_grayRequest = gray;
  UpdateText();
}

void BubbleInfo::Set3DUIShowState(bool show) {
  m_show = show;
  if (engine::GameObject* obj = m_UIObj.Get()) obj->SetActive(show);
}

void BubbleInfo::SetCustomTrans(engine::Transform* anchor) { m_anchorObj = anchor ? &anchor->Owner() : nullptr; }

void BubbleInfo::SetTransToHeadMarkPos(bool on) {
  // Only noted here; UpdateUI looks up the socket, since that needs the doll's actor.
  if (on) m_headMarkRequest = true;
  else m_anchorObj.Reset();
}

void BubbleInfo::Release3DUI(bool isDelay) {
  if (m_customLoadId) {
    ResourceManager::CloseCallBack(*m_customLoadId);
    m_customLoadId.reset();
  }
  if (isDelay) {
    engine::Ref<engine::GameObject> obj = m_UIObj;
    engine::Ref<BubbleInfo> self = this;
    // The references are passed as parameters, so the coroutine's frame holds its own copies
    // across the wait.
    GetEngine().Routines().Start(
        nullptr, [](engine::Ref<engine::GameObject> obj, engine::Ref<BubbleInfo> self) -> engine::Routine {
          co_await engine::WaitSeconds(1);
          if (engine::GameObject* o = obj.Get()) o->GetEngine().Destroy(o);
          // A UI that took the old one's place during the wait is left alone.
          if (BubbleInfo* b = self.Get(); b && b->m_UIObj == obj) b->m_UIObj.Reset();
        }(obj, self));
  } else {
    if (engine::GameObject* obj = m_UIObj.Get()) obj->GetEngine().Destroy(obj);
    m_UIObj.Reset();
  }
  // The flag makes the release happen once per request; name and callback stay for a repeat.
  if (!m_customTemplate.empty() && !m_customToRequest) {
    ResourceManager::ReleaseResource(m_customTemplate);
    m_customToRequest = true;
  }
  m_TextTitle.Reset();
  m_TextTitleGray.Reset();
  m_TextMessage.Reset();
  m_TextMessageGray.Reset();
  m_ImageBG.Reset();
  m_ImageBGGray.Reset();
  m_BubbleInfoDic.erase(this);
}

void BubbleInfo::RunUIObjLoadCompleteCallback() {
  if (engine::GameObject* obj = m_UIObj.Get(); obj && LoadUIObjCompleteCall) LoadUIObjCompleteCall(obj);
}

engine::Text* BubbleInfo::TextTitle() const { return m_TextTitle.Get(); }
void BubbleInfo::SetTextTitle(engine::Text* text) {
  m_TextTitle = text;
  // Outline and shadow sit on the title's own node, so a new title needs a new search.
  FindTitleEffects();
}
engine::Image* BubbleInfo::ImageBG() const { return m_ImageBG.Get(); }
void BubbleInfo::SetImageBG(engine::Image* image) { m_ImageBG = image; }
engine::Image* BubbleInfo::ImageBGGray() const { return m_ImageBGGray.Get(); }
void BubbleInfo::SetImageBGGray(engine::Image* image) { m_ImageBGGray = image; }
DollControl* BubbleInfo::DollCtrl() const { return m_doll.Get(); }

CameraModule* BubbleInfo::CameraMod() {
  // A miss is not kept: the next call searches again.
  if (!m_CameraMod)
    if (GameManager* gm = Lumbra::LuaHelper::GetGameManager())
      m_CameraMod = gm->FindGameModule<CameraModule>("CameraModule");
  return m_CameraMod;
}

void BubbleInfo::UpdateText() {
  if (!m_UIObj) return;
  m_grayState = m_grayRequest;
  bool gray = m_grayState;
  engine::Image *bg = m_ImageBG.Get(), *bgGray = m_ImageBGGray.Get();
  // With two backgrounds one replaces the other; a single one stays and is switched by UITools.
  if (bg && bgGray) {
    if (EBubbleType == Kind::BUBBLE_TARNOKTITLE) {
      ShowParent(bg, !gray);
      ShowParent(bgGray, gray);
    } else {
      Show(bg, !gray);
      Show(bgGray, gray);
    }
  } else if (bg) {
    UITools::SetGrayImageType(bg, gray);
  }
  if (m_TitleOutline && m_TitleShadow) {
    m_TitleOutline->SetEnabled(!gray);
    m_TitleShadow->SetEnabled(!gray);
  }
  LanguageService& texts = LanguageService::Instance();
  std::string title = m_Title;
  // A positive id wins over a literal text and overwrites it, so the text is looked up anew on
  // each refresh.
  if (m_TitleID > 0) title = m_Title = texts.GetFromFile(m_TitleIDType, m_TitleID);
  // Kinds without a gray title write to the normal one in the gray state too.
  engine::Text* titleSlot = gray && m_TextTitleGray ? m_TextTitleGray.Get() : m_TextTitle.Get();
  if (titleSlot) {
    if (title.empty()) {
      Show(titleSlot, false);
      Show(bg, false);
    } else {
      Show(titleSlot, true);
      titleSlot->SetText(title);
    }
  }
  engine::Text* messageSlot = nullptr;
  std::string message = m_Message;
  if (gray && m_TextMessageGray) {
    messageSlot = m_TextMessageGray.Get();
    if (m_MessageID > 0) message = m_Message = texts.GetFromFile(m_MessageIDType, m_MessageID);
  } else if (m_TextMessage) {
    messageSlot = m_TextMessage.Get();
    if (m_MessageID > 0) message = m_Message = texts.GetFromFile(TextType::INTERFACE, m_MessageID);
  }
  if (messageSlot) {
    Show(messageSlot, !message.empty());
    if (!message.empty()) messageSlot->SetText(message);
  }
}

engine::Camera* BubbleInfo::ViewCamera() {
  CameraModule* mod = CameraMod();
  engine::Camera* camera = mod ? mod->GetCamera() : nullptr;
  return camera ? camera : engine::Camera::main();
}

void BubbleInfo::CheckMainCameraCanView() {
  // A limit of 0 or less switches the test off.
  if (CheckCameraCanViewLength <= 0) {
    CameraCanView = true;
    return;
  }
  engine::Camera* camera = ViewCamera();
  if (!camera) return;
  const engine::Transform& ct = camera->GetTransform();
  engine::Vector3 p = GetTransform().Position() + UIOffset, eye = ct.Position();
  // Two points either side of the bubble are tested, so a wide one stays up while one edge is in
  // view: a bound of 1 tests 1 unit left and right.
  engine::Vector3 side = ct.Right() * CheckCameraCanViewBound;
  engine::Vector3 left = camera->WorldToViewportPoint(p - side), right = camera->WorldToViewportPoint(p + side);
  engine::Vector3 to = p - eye;
  float distance = glm::length(to);
  // The distance test comes first to avoid dividing by zero; the dot product rejects points behind
  // the camera, whose viewport coordinates can still fall in 0..1.
  bool ahead = distance > 0 && glm::dot(ct.Forward(), to / distance) > 0;
  CameraCanView = ahead && (Inside(left) || Inside(right)) && distance <= CheckCameraCanViewLength;
}

void BubbleInfo::UpdateUI() {
  engine::GameObject* obj = m_UIObj.Get();
  CameraModule* mod = CameraMod();
  engine::Camera* camera = mod ? mod->GetCamera() : nullptr;
  if (!obj || !camera || !engine::Camera::main()) return;
  if (m_headMarkRequest) {
    // Lowered whether or not a socket is found, so one request makes one attempt.
    m_headMarkRequest = false;
    if (!m_doll) m_doll = GetGameObject().GetComponent<DollControl>();
    if (DollControl* doll = m_doll.Get())
      if (OrvoActorCtrl* actor = doll->ActorCtrl()) {
        engine::GameObject* socket = actor->GetRoot(RootType::ROOT_BUFF);
        if (!socket) socket = actor->GetRoot(RootType::NAME_01);
        if (socket) m_anchorObj = socket;
      }
  }
  engine::GameObject* anchorObj = m_anchorObj ? m_anchorObj.Get() : &GetGameObject();
  engine::Transform& anchor = anchorObj->GetTransform();
  CheckMainCameraCanView();
  engine::Vector3 at = anchor.Position() + UIOffset;
  if (m_show && CameraCanView && !obj->ActiveInHierarchy()) {
    if (m_IsUICanvas3DObjRootShow)
      if (engine::GameObject* canvas = m_UICanvas_3D_Obj.Get()) canvas->SetActive(true);
    obj->SetActive(true);
    obj->GetTransform().SetPosition(at);
  }
  if ((!m_show || !CameraCanView) && obj->ActiveInHierarchy()) obj->SetActive(false);
  if (engine::Canvas* canvas = m_UICanvas_3D.Get()) {
    // An active camera is kept; one is set after ReleaseAllSubNode cleared it or when the old one
    // was switched off.
    engine::Camera* current = canvas->worldCamera();
    if (!current || !current->GetGameObject().ActiveInHierarchy()) canvas->SetWorldCamera(camera);
  }
  engine::Transform& t = obj->GetTransform();
  t.SetPosition(at);
  if (!RotateSameCamera) {
    t.SetLocalScale(UIScale);
    t.SetLocalEulerAngles(anchor.LocalEulerAngles() + UIRotation);
    return;
  }
  const engine::Transform& ct = camera->GetTransform();
  // The camera's own rotation keeps the bubble parallel to the screen, not aimed at the eye point.
  t.SetRotation(ct.Rotation());
  if (IsAutoSize) {
    // Depth along the view direction, not the straight distance, so bubbles at the screen's edge
    // are not enlarged. With a multiplier of 0.1, depth 20 gives twice UIScale and depth 10
    // exactly UIScale, which evens out perspective shrinking.
    float d = std::fabs(glm::dot(ct.Forward(), t.Position() - ct.Position()));
    t.SetLocalScale(UIScale * (d * depthScaleMultiplier));
  } else {
    t.SetLocalScale(UIScale);
  }
}

void BubbleInfo::Start() { Create3DUI(); }

void BubbleInfo::Update() {
  // Creating first lets a UI that is ready be placed in the same update.
  if (!m_loadDone) Create3DUI();
  UpdateUI();
}

void BubbleInfo::OnDisable() {
  Release3DUI(false);
  // Lets Update build the UI again after enabling; m_grayRequest is kept, so the new one takes up
  // the gray state.
  m_loadDone = false;
  m_grayState = false;
}

void BubbleInfo::OnDestroy() { m_BubbleInfoDic.erase(this); }
