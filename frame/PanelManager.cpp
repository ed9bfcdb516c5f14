/*
 * Loads panel templates, turns them into objects under the UI root and keeps track of which path
 * each live panel belongs to. Both CreatePanel forms go through LoadPrefab and then
 * InstantiateObject, which registers the panel, fits it to the screen, starts its script and calls
 * back last. Two static maps, path to object and instance id to path, must change together: the
 * first enforces one panel per path, the second lets ClosePanelUI get from an object to its
 * bundle.
 */
#include "frame/PanelManager.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "frame/AppConst.h"
#include "frame/AutoAdjustAllScreen.h"
#include "frame/LuaBehaviour.h"
#include "frame/MyComponentCtrl.h"
#include "frame/UIRootAccess.h"
#include "frame/ResourceManager.h"

engine::Ref<PanelManager> PanelManager::m_instance;
engine::Ref<engine::GameObject> PanelManager::parent;
std::map<std::string, engine::Ref<engine::GameObject>> PanelManager::m_PanelNameToObject;
std::map<int64_t, std::string> PanelManager::m_PanelObjectToName;

namespace {

constexpr const char* kHolder = "_PanelManager";
constexpr int kUILayer = 5;
constexpr float kReferenceHeight = 750.f;  // the UI root's reference height; panels keep a 2:1 area of it
constexpr float kPanelWidth = 2 * kReferenceHeight;

// Places `rect` along the parent's left edge: `inset` from it, `size` wide.
void SetInsetAndSizeFromLeftEdge(engine::RectTransform& rect, float inset, float size) {
  // With both horizontal anchors on the parent's left edge, sizeDelta.x is the width itself. The
  // anchored position is that of the pivot: inset 150, size 1500 and pivot 0.5 give x = 900.
  engine::Vector2 min = rect.anchorMin(), max = rect.anchorMax();
  rect.SetAnchorMin({0.f, min.y});
  rect.SetAnchorMax({0.f, max.y});
  engine::Vector2 sizeDelta = rect.sizeDelta();
  rect.SetSizeDelta({size, sizeDelta.y});
  engine::Vector2 position = rect.anchoredPosition();
  rect.SetAnchoredPosition({inset + size * rect.pivot().x, position.y});
}

// Moves the two vertical edges separately: equal values shift the part, different ones also change
// its width.
void ShiftHorizontally(engine::RectTransform& rect, float left, float right) {
  engine::Vector2 min = rect.offsetMin(), max = rect.offsetMax();
  rect.SetOffsetMin({min.x + left, min.y});
  rect.SetOffsetMax({max.x + right, max.y});
}

}  // namespace

PanelManager* PanelManager::GetInst(engine::GameObject* root) {
  // Once the singleton exists, `root` is ignored.
  if (m_instance) return m_instance.Get();
  if (!engine::Engine::Current()) return nullptr;
  PanelManager* instance = root ? MyComponentCtrl::Attach<PanelManager>(kHolder, false, root, true, true)
                                : MyComponentCtrl::Attach<PanelManager>(kHolder, true, nullptr, true, true);
  // Stored before Parent() runs, so a GetInst call made while the UI root is being set up gets
  // this same instance.
  m_instance = instance;
  if (!Parent()) engine::LogError("PanelManager Error: Parent = null");
  return instance;
}

engine::GameObject* PanelManager::Parent() {
  // The panel root is looked up by tag once and kept; if that object goes away, the reference
  // tests false and the next call looks it up again.
  if (!parent) {
    UIRootAccess::Get().EnsureUIRoot();
    if (engine::Engine* engine = engine::Engine::Current()) parent = engine->FindWithTag(UIRootAccess::PanelRoot);
  }
  return parent.Get();
}

engine::Camera* PanelManager::UICamera() { return UIRootAccess::Get().UICamera(); }

std::string PanelManager::ShortName(const std::string& path) {
  // Without a "/" find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
  std::string name = path.substr(path.find_last_of('/') + 1);
  const std::string ext = Lumbra::AppConst::ExtName;
  for (size_t at = name.find(ext); at != std::string::npos; at = name.find(ext, at)) name.erase(at, ext.size());
  return name;
}

engine::GameObject* PanelManager::Find(const std::string& path) {
  auto it = m_PanelNameToObject.find(path);
  return it == m_PanelNameToObject.end() ? nullptr : it->second.Get();
}

// A local template is handed to the callback before this returns; one from a bundle may arrive
// later. A failed local load is logged, while a failed bundle load ends here without a log, and in
// both cases the callback is not run.
void PanelManager::LoadPrefab(const std::string& path, std::function<void(engine::GameObjectTemplate*)> callback,
                              bool isLocal) {
  if (isLocal) {
    engine::GameObjectTemplate* prefab = ResourceManager::LoadFromLocalRes<engine::GameObjectTemplate>(path);
    if (!prefab) {
      engine::LogError("PanelManager::LoadPrefab::InvalidPrefab, path={}, local={}", path, "True");
      return;
    }
    callback(prefab);
    return;
  }
  ResourceManager::LoadPrefabAsync(path, [callback = std::move(callback)](engine::Object* loaded) {
    if (auto* prefab = dynamic_cast<engine::GameObjectTemplate*>(loaded)) callback(prefab);
  });
}

void PanelManager::CreatePanel(const std::string& path, PanelCallback _fCallback, bool _bIsFromLocalRes) {
  LoadPrefab(
      path,
      [path, callback = std::move(_fCallback)](engine::GameObjectTemplate* prefab) {
        InstantiateObject(prefab, path, callback);
      },
      _bIsFromLocalRes);
}

void PanelManager::CreatePanel(const std::string& path, PanelCallback _Func) {
  CreatePanel(
      path,
      [func = std::move(_Func)](engine::GameObject* panel) {
        // This wrapper runs as the last step of InstantiateObject, so the panel script's "Awake"
        // has already run when the canvas and raycaster are added. Override sorting is switched on
        // for a canvas the panel brought along as well.
        engine::Canvas* canvas = panel->GetComponent<engine::Canvas>();
        if (!canvas) canvas = panel->AddComponent<engine::Canvas>();
        canvas->overrideSorting = true;
        if (!panel->GetComponent<engine::GraphicRaycaster>()) panel->AddComponent<engine::GraphicRaycaster>();
        if (func) func(panel);
      },
      false);
}

void PanelManager::InstantiateObject(engine::GameObjectTemplate* _objPrefab, const std::string& path,
                                     const PanelCallback& _fCallback) {
  // The test is made when the template arrives, not when the panel is asked for. If the same path
  // is requested twice before loading ends, the first to arrive gets the panel; the second is
  // logged and its callback is not run.
  auto live = m_PanelNameToObject.find(path);
  if (live != m_PanelNameToObject.end()) {
    if (live->second) {
      engine::LogError("{} panel has existed that can NOT create again", _objPrefab->Name());
      return;
    }
    // Its object went with a scene change or a script's Destroy: the path may open again.
    m_PanelNameToObject.erase(live);
    // The object is gone and can no longer give its instance id, so the entry is found by its path
    // instead.
    std::erase_if(m_PanelObjectToName, [&](const auto& e) { return e.second == path; });
  }
  engine::Engine* engine = engine::Engine::Current();
  engine::GameObject* panel = engine ? _objPrefab->Instantiate(*engine) : nullptr;
  if (!panel) return;
  panel->SetActive(true);
  // Both maps are filled before the script component is added, so Find and ClosePanelUI already
  // know the panel when its "Awake" runs.
  m_PanelNameToObject[path] = panel;
  m_PanelObjectToName[panel->InstanceId()] = path;

  // Has to come before the script component is added, because the short name is also the name of
  // the module.
  panel->SetName(ShortName(path));
  panel->SetLayer(kUILayer);
  panel->SetParent(Parent(), false);
  panel->SetAsLastSibling();
  // Scale and position are relative to the parent, so they are reset only after the panel has been
  // attached to it. FitToScreen follows because it may move the panel again.
  panel->GetTransform().SetLocalScale(engine::Vector3(1.f));
  panel->GetTransform().SetLocalPosition(engine::Vector3(0.f));
  FitToScreen(*panel);
  // Its creation hook calls the module's "Awake" at once.
  if (!panel->GetComponent<LuaBehaviour>()) panel->AddComponent<LuaBehaviour>();
  if (_fCallback) _fCallback(panel);
}

void PanelManager::FitToScreen(engine::GameObject& panel) {
  auto* rect = panel.GetComponent<engine::RectTransform>();
  if (!rect) return;
  rect->SetSizeDelta(engine::Vector2(0.f));
  const engine::Application& app = panel.GetEngine().App();
  float width = static_cast<float>(app.screenWidth), height = static_cast<float>(app.screenHeight);
  // Screens up to 2:1 keep the plain layout; the height test comes first to avoid dividing by
  // zero.
  if (height <= 0 || width / height <= 2.0f) return;
  // Half of the surplus width, converted from pixels to reference units. A 2400 x 1000 screen has
  // 400 pixels beyond 2:1, so 200 a side, and 200 * 750 / 1000 = 150 units. The 1500-unit panel
  // then sits centred in a width of 1800.
  float inset = (width - 2 * height) * 0.5f * kReferenceHeight / height;
  SetInsetAndSizeFromLeftEdge(*rect, inset, kPanelWidth);
  using Align = AutoAdjustAllScreen::AllScreenAlignment;
  // Marked parts are pushed back out of the narrowed panel by the same inset. With an inset of
  // 150, LEFT moves 150 units left, RIGHT moves 150 right, and LEFT_AND_RIGHT grows by 300.
  for (AutoAdjustAllScreen* marker : panel.GetComponentsInChildren<AutoAdjustAllScreen>(true)) {
    auto* part = marker->GetGameObject().GetComponent<engine::RectTransform>();
    if (!part) continue;
    switch (marker->Align) {
      case Align::LEFT:
        ShiftHorizontally(*part, -inset, -inset);
        break;
      case Align::RIGHT:
        ShiftHorizontally(*part, inset, inset);
        break;
      case Align::LEFT_AND_RIGHT:
        ShiftHorizontally(*part, -inset, inset);
        break;
      case Align::NONE:
        break;
    }
  }
}

// `_bIsLocal` should match the way the panel was opened, as the maps don't record whether its
// template came from a bundle.
void PanelManager::ClosePanelUI(engine::GameObject* _uiObj, bool _bIsLocal) {
  if (!_uiObj || _uiObj->IsDestroying() || _uiObj->Id().generation == 0) return;
  auto it = m_PanelObjectToName.find(_uiObj->InstanceId());
  if (it != m_PanelObjectToName.end()) {
    // A copy, because erasing the entry destroys the string that is still needed for the other map
    // and the bundle release.
    std::string path = it->second;
    m_PanelObjectToName.erase(it);
    m_PanelNameToObject.erase(path);
    if (!_bIsLocal) ResourceManager::ReleaseResource(path);
  }
  // An object that is in neither map is destroyed too, just without a bundle release.
  _uiObj->GetEngine().Destroy(_uiObj);
}

void PanelManager::Clear() {
  for (auto& [path, panel] : m_PanelNameToObject)
    if (panel) panel->GetEngine().Destroy(panel.Get());
  m_PanelNameToObject.clear();
  m_PanelObjectToName.clear();
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { PanelManager::Clear(); });
}  // namespace
