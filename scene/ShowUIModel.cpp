/*
 * Builds character dolls through DollControl and files each under its instance id, so that callers
 * hold only a number and every later call looks the doll up again. UI-camera dolls are registered
 * as soon as they are created, while render-texture dolls wait in `loadingRt_` until their
 * completion moves them into `m_DollDic`. Lights are shared: each record in `m_lights` lists the
 * dolls that use it, and the light object is destroyed when the last of them is removed. An id of
 * 0 means both a failed creation and a freed slot, so it never finds a doll.
 */
#include "scene/ShowUIModel.h"

#include "engine/canvas/Canvas.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/world/Camera.h"
#include "engine/world/Light.h"
#include "frame/Util.h"
#include "scene/OrvoActorCtrl.h"
#include "scene/RTCameraCtrl.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <memory>

namespace {

std::unique_ptr<ShowUIModel> g_instance;
// Runs during static initialisation and hooks Forget() to the process reset, so the next GetInst()
// starts with empty tables.
const bool kReset = engine::ProcessState::OnReset([] { ShowUIModel::Forget(); });

// Layer 5 gives 1 << 5 = 32. An unknown layer gives 0, a mask that matches nothing, instead of a
// shift by a negative number.
int Mask(const char* layer) {
  int l = engine::Layers::NameToLayer(layer);
  return l >= 0 ? 1 << l : 0;
}

}  // namespace

ShowUIModel* ShowUIModel::GetInst() {
  if (!g_instance) g_instance = std::make_unique<ShowUIModel>();
  return g_instance.get();
}

void ShowUIModel::Forget() { g_instance.reset(); }

// The pointer goes into the vector's storage, so a Register() that appends can invalidate it. The
// test for 0 keeps a lookup of id 0 from matching a freed slot.
ShowUIModel::Slot* ShowUIModel::Find(int64_t id) {
  for (Slot& s : m_DollDic)
    if (s.id == id && s.id != 0) return &s;
  return nullptr;
}

DollControl* ShowUIModel::Doll(int64_t id) const {
  for (const Slot& s : m_DollDic)
    if (s.id == id && s.id != 0) return s.doll.Get();
  return nullptr;
}

// Freed slots stay in the vector, so its size would count too many. Dolls still in `loadingRt_`
// are not included.
size_t ShowUIModel::DollCount() const {
  return static_cast<size_t>(
      std::count_if(m_DollDic.begin(), m_DollDic.end(), [](const Slot& s) { return s.id != 0; }));
}

const LightInfoClass* ShowUIModel::Light(int side) const {
  auto it = m_lights.find(side);
  return it == m_lights.end() ? nullptr : &it->second;
}

// An id that is already present only gets its doll replaced, so no id takes two slots. With slots
// 0 to 2 in use, removing slot 0 and then slot 2 sends the next new doll to slot 2 and the one
// after it to slot 0.
void ShowUIModel::Register(int64_t id, DollControl* doll) {
  if (Slot* s = Find(id)) {
    s->doll = doll;
    return;
  }
  if (!freeSlots_.empty()) {
    size_t index = freeSlots_.back();
    freeSlots_.pop_back();
    m_DollDic[index] = {id, doll};
  } else {
    m_DollDic.push_back({id, doll});
  }
}

int64_t ShowUIModel::CreateUIModel(int side, const std::string& modelName, float scale, float xOffset, float yOffset,
                                   engine::GameObject* parent, std::optional<engine::Vector3> euler, int) {
  engine::Vector3 angles = euler       ? *euler
                           : side == 2 ? engine::Vector3(0, -133, 0)
                           : side == 1 ? engine::Vector3(0, 133, 0)
                                       : engine::Vector3(0.f);
  // The divisor is 100, raised when the height scale exceeds the width scale: 1.25 against 1 gives
  // 125. With `scale` 100 and an orthographic size of 5, s is then 100 * 5 / 125 = 4, passed on as
  // 400 percent. Without a UI camera the size counts as 0, and so does s.
  float a = 100;
  float ws = UIManager::ScreenWidthScale(), hs = UIManager::ScreenHeightScale();
  if (hs > ws) a = hs * 100 / ws;
  if (!(a > 0)) a = 100;
  UIManager* ui = UIManager::GetInst();
  engine::Camera* camera = ui ? ui->UICamera() : nullptr;
  float s = scale * (camera ? camera->orthographicSize : 0.f) / a;
  std::string nodeName = modelName + "_" + std::to_string(side) + "_uidoll";
  // The model's layer is set in the callback because the model object exists only once it has
  // loaded. Side 2 goes to "UI2", the layer its light is masked to.
  DollControl* doll =
      DollControl::CreateDollAsync(modelName, static_cast<int>(s * 100), nodeName, parent, engine::Vector3(0.f), angles,
                                   DollTypeEnum::UIShow, false, true, false, [side](DollControl* d) {
                                     if (side == 2 && d->ModelObj())
                                       Lumbra::Util::SetLayer(d->ModelObj(), engine::Layers::NameToLayer("UI2"));
                                   });
  if (!doll) return 0;
  // The node gets its rotation and scale here without waiting for the load. It takes s itself,
  // whereas the percentage above was cut to a whole number.
  engine::GameObject& node = doll->GetGameObject();
  node.GetTransform().SetLocalRotation(engine::math::Euler(angles));
  node.GetTransform().SetLocalScale(engine::Vector3(s));
  // The vertical offset changes sign on the way: a `yOffset` of 30 is handed over as -30.
  DollControl::FitToParentRect(node, parent, {xOffset, -yOffset, 0});
  int64_t id = doll->InstanceId();
  Register(id, doll);
  // Sides other than 2 share light 1.
  CreateLight(side == 2 ? 2 : 1, id);
  return id;
}

void ShowUIModel::CreateLight(int side, int64_t id) {
  engine::GameObject* canvas = UIManager::UICanvasObj();
  if (!canvas) return;
  std::string name = "UILight_" + std::to_string(side);
  auto record = m_lights.find(side);
  // An object being destroyed can still be listed among the children, so it doesn't count. Reuse
  // needs both a living child and a record; otherwise a new light is built and its record starts
  // with this doll alone.
  bool child = std::any_of(canvas->Children().begin(), canvas->Children().end(),
                           [&](engine::GameObject* c) { return c->Name() == name && !c->IsDestroying(); });
  if (child && record != m_lights.end()) {
    LightInfoClass& info = record->second;
    // The count must match the length of the id list, so an id already listed is not counted
    // again.
    if (std::find(info.m_IDList.begin(), info.m_IDList.end(), id) == info.m_IDList.end()) {
      info.m_IDList.push_back(id);
      ++info.m_UseCount;
    }
    // A light switched off by SetLightOn() comes back on when another doll joins it.
    if (engine::Light* light = info.m_Light.Get()) light->GetGameObject().SetActive(true);
    return;
  }
  engine::GameObject* obj = canvas->GetEngine().CreateObject(name, canvas);
  obj->GetTransform().SetLocalRotation(engine::math::Euler({35.432f, -97.789f, 162.126f}));
  auto* light = obj->AddComponent<engine::Light>();
  light->type = engine::LightType::Directional;
  light->cullingMask = Mask(side == 1 ? "UI" : "UI2");
  light->intensity = 1;
  light->bounceIntensity = 0;
  m_lights[side] = {side, {id}, light, 1};
}

int64_t ShowUIModel::CreateUIModelRT(int side, const std::string& modelName, bool addLight, int scalePercent,
                                     const engine::Vector3& localPos, const engine::Vector3& localEuler,
                                     engine::GameObject* parent, int texWidth, int texHeight, engine::RawImage* image,
                                     bool needMask, NodeCallback done) {
  std::string nodeName = modelName + "_" + std::to_string(m_RT_side + side) + "_uidoll_rt";
  // Runs when the model has loaded. The entry in `loadingRt_` is the sign that the doll is still
  // wanted, since RemoveModelDoll() and ClearAllModeDoll() take it out.
  auto completion = [this, side, done](DollControl* d) {
    int64_t id = d->InstanceId();
    // A doll removed while loading was released already; its late answer registers nothing.
    if (loadingRt_.erase(id) == 0) return;
    Register(id, d);
    if (!done) return;
    done(&d->GetGameObject());
    if (side != 1) d->SetLayerID("UI2");
  };
  DollControl* doll =
      DollControl::CreateDollAsync(modelName, scalePercent, nodeName, parent, localPos, localEuler,
                                   DollTypeEnum::UIShowRt, false, false, false, completion, true, texWidth, texHeight);
  if (!doll) return 0;
  int64_t id = doll->InstanceId();
  // The completion registers the doll only if it finds this entry. Until then Doll() returns null
  // for the id, and calls such as SetRot() do nothing.
  loadingRt_[id] = doll;
  engine::GameObject& node = doll->GetGameObject();
  node.GetTransform().SetLocalRotation(engine::math::Euler(localEuler));
  node.GetTransform().SetLocalScale(engine::Vector3(static_cast<float>(scalePercent) / 100.f));
  if (image) doll->SetImageRT(image, needMask);
  if (addLight) {
    // The offset of 100 keeps these lights apart from those of CreateLight(): side 1 is stored
    // under 101, not 1.
    int key = m_RT_side + side;
    if (auto it = m_lights.find(key); it != m_lights.end()) {
      it->second.m_IDList.push_back(id);
      ++it->second.m_UseCount;
    } else if (engine::GameObject* camera = RTCameraCtrl::GetRTCamreaObj(id)) {
      // The light becomes a sibling of the doll's render-texture camera. When there is no such
      // camera, no light or record is made.
      engine::GameObject* obj = camera->GetEngine().CreateObject("UIModelRTLight", camera->Parent());
      auto* light = obj->AddComponent<engine::Light>();
      light->type = engine::LightType::Directional;
      light->cullingMask = Mask(side == 1 ? "UIRT" : "UI2");
      m_lights[key] = {key, {id}, light, 1};
    }
  }
  return id;
}

// Works for registered and loading dolls alike; an unknown id, or a second removal, does nothing.
// With two dolls on one light, the first removal lowers the count from 2 to 1 and the light stays;
// the second reaches 0 and destroys it.
void ShowUIModel::RemoveModelDoll(int64_t id) {
  Slot* slot = Find(id);
  auto loading = loadingRt_.find(id);
  if (!slot && loading == loadingRt_.end()) return;
  for (auto it = m_lights.begin(); it != m_lights.end(); ++it) {
    auto& ids = it->second.m_IDList;
    auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end()) continue;
    ids.erase(found);
    if (--it->second.m_UseCount <= 0) {
      if (engine::Light* light = it->second.m_Light.Get()) light->GetEngine().Destroy(&light->GetGameObject());
      m_lights.erase(it);
    }
    // The loop must stop here, because erasing the record invalidates `it`.
    break;
  }
  // The doll is fetched before either entry is cleared, and released only after all the
  // bookkeeping, so code run by the release no longer finds the id.
  DollControl* doll = slot ? slot->doll.Get() : loading->second.Get();
  if (loading != loadingRt_.end()) loadingRt_.erase(loading);
  if (slot) {
    freeSlots_.push_back(static_cast<size_t>(slot - m_DollDic.data()));
    *slot = {};
  }
  if (doll) doll->Release();
}

void ShowUIModel::ClearAllModeDoll() {
  // The tables are moved into locals first, so a release that calls back into this class can't
  // change the containers being walked. The clear() calls give the moved-from members a definite
  // empty state.
  auto dolls = std::move(m_DollDic);
  auto loading = std::move(loadingRt_);
  m_DollDic.clear();
  freeSlots_.clear();
  loadingRt_.clear();
  for (Slot& s : dolls)
    if (DollControl* d = s.doll.Get()) d->Release();
  for (auto& [id, ref] : loading)
    if (DollControl* d = ref.Get()) d->Release();
  for (auto& [side, info] : m_lights)
    if (engine::Light* light = info.m_Light.Get()) light->GetEngine().Destroy(&light->GetGameObject());
  m_lights.clear();
}

void ShowUIModel::SetPosAndRot(int64_t id, const engine::Vector3& pos, const engine::Quaternion& rot,
                               const engine::Vector3& scale) {
  if (DollControl* d = Doll(id)) d->SetPosRotScale(pos, rot, scale);
}

void ShowUIModel::SetRot(int64_t id, float yaw) {
  if (DollControl* d = Doll(id)) d->SetRot({0, yaw, 0});
}

void ShowUIModel::SetModelActive(int64_t id, bool active) {
  if (DollControl* d = Doll(id)) d->SetModelActive(active);
}

float ShowUIModel::GetModelAnimationLength(int64_t id, AnimType type) {
  DollControl* d = Doll(id);
  OrvoActorCtrl* actor = d ? d->ActorCtrl() : nullptr;
  AnimationCtrl* anim = actor ? actor->AnimCtrl() : nullptr;
  return anim ? anim->GetAnimLength(type) : -1.f;
}

// The timer captures the id and not the doll, because the doll may be removed while the clip
// plays; the lookup then finds nothing and the callback ends quietly. A length of -1 leads to no
// wait, so IDLE follows at once.
void ShowUIModel::ModelPlayAnimation(int64_t id, AnimType type) {
  DollControl* d = Doll(id);
  OrvoActorCtrl* actor = d ? d->ActorCtrl() : nullptr;
  if (!actor) return;
  actor->PlayAnim(type, 0.12f);
  if (type == AnimType::SPE_IDLE) return;
  SetDelayTimeCallback(GetModelAnimationLength(id, type), [this, id] {
    DollControl* doll = Doll(id);
    if (OrvoActorCtrl* a = doll ? doll->ActorCtrl() : nullptr) a->PlayAnim(AnimType::IDLE, 0.12f);
  });
}

void ShowUIModel::DollControlPlayAnimation(engine::GameObject* node, AnimType type) {
  if (DollControl* d = node ? node->GetComponent<DollControl>() : nullptr) ModelPlayAnimation(d->InstanceId(), type);
}

// Takes the first slot in use and stops there, even if its doll is gone, in which case the result
// is null. After a slot has been reused, that doll need not be the oldest.
engine::GameObject* ShowUIModel::GetModelObj(int64_t) {
  for (Slot& s : m_DollDic)
    if (s.id != 0) return s.doll ? s.doll->ModelObj() : nullptr;
  return nullptr;
}

engine::GameObject* ShowUIModel::GetTextureRTObj(int64_t) {
  for (Slot& s : m_DollDic)
    if (s.id != 0) return s.doll ? s.doll->TextureRTObj() : nullptr;
  return nullptr;
}

void ShowUIModel::IsSetCustomCtrlModel(int64_t, bool custom) {
  for (Slot& s : m_DollDic)
    if (DollControl* d = s.doll.Get()) d->SetCustomCtrlModel(custom, true);
}

// `side` is the key in `m_lights`, so a render-texture light is reached with 101 rather than 1. An
// unknown key is ignored, as in the Modify methods below.
void ShowUIModel::SetLightOn(int side, bool on) {
  if (auto it = m_lights.find(side); it != m_lights.end() && it->second.m_Light)
    it->second.m_Light->GetGameObject().SetActive(on);
}

void ShowUIModel::ModifyLight(int side, float intensity, float bounceIntensity) {
  if (auto it = m_lights.find(side); it != m_lights.end() && it->second.m_Light) {
    it->second.m_Light->intensity = intensity;
    it->second.m_Light->bounceIntensity = bounceIntensity;
  }
}

void ShowUIModel::ModifyLightTrans(int side, engine::GameObject* source) {
  if (auto it = m_lights.find(side); it != m_lights.end() && it->second.m_Light && source)
    it->second.m_Light->GetTransform().SetLocalRotation(source->GetTransform().LocalRotation());
}

void ShowUIModel::ModifyLightRotation(int side, const engine::Vector3& euler) {
  if (auto it = m_lights.find(side); it != m_lights.end() && it->second.m_Light)
    it->second.m_Light->GetTransform().SetLocalRotation(engine::math::Euler(euler));
}

void ShowUIModel::SetDelayTimeCallback(float delay, Action f) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  // The delay and the callback are passed as parameters, not captured: a coroutine keeps its
  // parameters in its own frame, while captures would die with the temporary lambda at the end of
  // this statement. With a delay of 0 or less, `f` runs without waiting.
  e->Routines().Start(nullptr, [](float delay, Action f) -> engine::Routine {
    if (delay > 0) co_await engine::WaitSeconds(delay);
    if (f) f();
  }(delay, std::move(f)));
}

std::optional<LayerUtils> ShowUIModel::GetPanelLayer(engine::GameObject* obj) {
  // The walk starts at the object itself and passes over canvases that carry a
  // SortingLayerController or a CanvasScaler. A null object skips the loop and ends in the logged
  // failure.
  for (engine::GameObject* o = obj; o; o = o->Parent()) {
    auto* canvas = o->GetComponent<engine::Canvas>();
    if (canvas && !o->GetComponent<SortingLayerController>() && !o->GetComponent<engine::CanvasScaler>())
      return LayerUtils{canvas->sortingLayerName, canvas->sortingOrder};
  }
  engine::LogError("{}:父节点未获取到Canvas组件！！！", obj ? obj->Name() : std::string());
  return std::nullopt;
}
