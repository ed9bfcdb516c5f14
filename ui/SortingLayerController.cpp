/*
 * Finds a layer name and order, adds the offset and writes the result to a canvas or to effect
 * renderers. Start fills a table shared by all controllers, then Apply asks GetPanelLayer for the
 * source and branches on the setting type. SetLayerSelf repeats the Apply step on demand, after
 * forgetting the effects collected earlier.
 */
#include "ui/SortingLayerController.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/canvas/Canvas.h"
#include "engine/canvas/EventSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/world/Renderer.h"
#include "services/ConfigSource.h"
#include "services/JsonManager.h"
#include "ui/UIConst.h"

using namespace engine;

// Null means not loaded.
std::unique_ptr<ConfigTable> SortingLayerController::cachePanelList;

void SortingLayerController::ResetTable() { cachePanelList.reset(); }

// The table is loaded even with `autoSetting` off, because the static lookup depends on it. A
// failed load leaves it null, so the next controller to start tries again.
void SortingLayerController::Start() {
  if (!cachePanelList) {
    std::optional<Bytes> bytes = ConfigSource::LoadMultiVersionConfigBytes(UIConst::UIPanelConfig);
    if (bytes) cachePanelList = JsonManager::Parse2Table(bytes);
  }
  if (autoSetting) Apply();
}

void SortingLayerController::SetLayerSelf() {
  particles.clear();
  trails.clear();
  collected_ = false;
  Apply();
}

std::optional<LayerUtils> SortingLayerController::GetPanelLayerFromConfig(int id) {
  if (!cachePanelList) return std::nullopt;
  ConfigRow* row = cachePanelList->UseRow(id);
  if (!row) return std::nullopt;
  // A row whose values cannot be read counts as no layer and is logged with its id; a missing
  // table or row returns without a log here.
  try {
    return LayerUtils{row->Get<std::string>("layer_name"), row->GetInt("layer_order")};
  } catch (const ConfigError& e) {
    LogError("{} {}", id, e.what());
    return std::nullopt;
  }
}

std::optional<LayerUtils> SortingLayerController::GetPanelLayer() {
  // A positive id decides alone: if its row is missing, the parent canvases are not tried.
  if (fixedPanelId > 0) {
    auto layer = GetPanelLayerFromConfig(fixedPanelId);
    if (!layer) LogError("{}节点未找到！！！", fixedPanelId);
    return layer;
  }
  Canvas* found = nullptr;
  bool inherit =
      layerSettingType == LayerSettingType::InheritNormal || layerSettingType == LayerSettingType::InheritEffect;
  for (GameObject* o = inherit ? GetGameObject().Parent() : &GetGameObject(); o && !found; o = o->Parent()) {
    auto* canvas = o->GetComponent<Canvas>();
    if (!canvas) continue;
    // The inheriting types take the nearest canvas above, even one set by another controller, with
    // the order it has at that moment. The others pass over canvases that share an object with a
    // controller or a scaler. That excludes this object's own canvas: with order 10 and offset 5,
    // reading it back would give 15, then 20 on the next call.
    if (inherit || (!o->GetComponent<SortingLayerController>() && !o->GetComponent<CanvasScaler>())) found = canvas;
  }
  if (!found) {
    LogError("{}父节点未获取到Canvas组件！！！", Name());
    return std::nullopt;
  }
  return LayerUtils{found->sortingLayerName, found->sortingOrder};
}

void SortingLayerController::Apply() {
  std::optional<LayerUtils> layer = GetPanelLayer();
  // Without a source the present sorting stays as it is.
  if (!layer) return;
  int order = layer->layerOrder + orderOpValue;
  switch (layerSettingType) {
    case LayerSettingType::Normal:
    case LayerSettingType::InheritNormal: {
      auto* canvas = GetGameObject().GetComponent<Canvas>();
      // An existing canvas is reused, as is the raycaster below, so applying again adds no second
      // one.
      if (!canvas) canvas = GetGameObject().AddComponent<Canvas>();
      canvas->overrideSorting = true;
      canvas->sortingLayerName = layer->layerName;
      canvas->sortingOrder = order;
      if (!GetGameObject().GetComponent<GraphicRaycaster>()) GetGameObject().AddComponent<GraphicRaycaster>();
      break;
    }
    case LayerSettingType::Effect:
    case LayerSettingType::InheritEffect:
      // The flag, not the lists, marks the search as done, so an object without effects also
      // counts as searched.
      if (!collected_) {
        for (ParticleSystem* p : GetGameObject().GetComponentsInChildren<ParticleSystem>(true))
          particles.emplace_back(p);
        for (TrailRenderer* t : GetGameObject().GetComponentsInChildren<TrailRenderer>(true)) trails.emplace_back(t);
        collected_ = true;
      }
      // The handles may outlive their particle systems and trails, so each is tested before use.
      for (auto& p : particles)
        if (Renderer* r = p ? p->renderer() : nullptr) {
          r->sortingLayerName = layer->layerName;
          r->sortingOrder = order;
        }
      for (auto& t : trails) {
        if (!t) continue;
        t->sortingLayerName = layer->layerName;
        t->sortingOrder = order;
      }
      break;
  }
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset =
    engine::ProcessState::OnReset([] { SortingLayerController::ResetTable(); });
}  // namespace
