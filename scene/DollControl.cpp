/*
 * Joins a node, which carries the position, the navigation agent and this component, to a
 * character model that is loaded separately and follows it. Asynchronous creation makes the node
 * at once and passes through ReCreateDollAsync to OnModelArrived, while CreateDoll loads within
 * the call. LateUpdate then copies the node's pose to the model and, for a doll shown in a
 * RawImage, renders it through a camera found by this component's instance id. Release undoes all
 * this in a fixed order, because several of its steps can destroy the component itself.
 */
#include "scene/DollControl.h"

#include "engine/anim/Animation.h"
#include "engine/assets/Resources.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/world/Camera.h"
#include "engine/world/Navigation.h"
#include "engine/world/Physics.h"
#include "frame/ResourceManager.h"
#include "frame/Util.h"
#include "scene/ActorEffects.h"
#include "scene/RTCameraCtrl.h"

#include <cmath>
#include <memory>
#include <utility>

// One material for all dolls, made on demand; after a failed load it stays null, so the next doll
// tries again and RTUpdate leaves the image's material alone.
engine::MaterialPtr DollControl::m_MatNoAlpha;

namespace {

engine::Ref<GameBase::PoolCtrl> g_treasureEff;
// The constant exists so that the reset hook is registered during static initialization.
const bool kReset = engine::ProcessState::OnReset([] {
  g_treasureEff.Reset();
  DollControl::ForgetSharedMaterial();
});

int LayerOf(const char* name) { return engine::Layers::NameToLayer(name); }

}  // namespace

GameBase::PoolCtrl* DollControl::TreasureEff() { return g_treasureEff.Get(); }

void DollControl::LoadNoAlphaMaterial() {
  if (m_MatNoAlpha) return;
  if (engine::Resources::Load(NoAlphaMaterial, engine::AssetType::Material))
    m_MatNoAlpha = std::make_shared<engine::Material>(NoAlphaMaterial);
  else engine::LogError("!!!m_MatNoAlpha Error: m_MatNoAlpha not find!!!");
}

DollControl* DollControl::CreateDollAsync(const std::string& modelName, int scalePercent, const std::string& nodeName,
                                          engine::GameObject* parent, const engine::Vector3& localPos,
                                          const engine::Vector3& localEuler, DollTypeEnum type, bool addAgent,
                                          bool uiShow, bool addCollider, LoadedCallback loaded, bool rtMode,
                                          int texWidth, int texHeight) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  LoadNoAlphaMaterial();
  engine::GameObject* node = e->CreateObject(nodeName);
  auto* doll = node->GetComponent<DollControl>();
  if (!doll) doll = node->AddComponent<DollControl>();
  if (rtMode) {
    // The camera is looked up by the component's instance id, so the component has to exist first.
    // A parent given by the caller wins over the camera's object.
    engine::GameObject* camera = RTCameraCtrl::GetRTCamreaObj(doll->InstanceId());
    if (camera && !parent) parent = camera;
    doll->m_RT_width = texWidth;
    doll->m_RT_height = texHeight;
  }
  node->SetParent(parent, false);
  // The pose is set after parenting, so the values are relative to the final parent. A
  // scalePercent of 150 becomes a local scale of 1.5.
  engine::Transform& t = node->GetTransform();
  t.SetLocalPosition(localPos);
  t.SetLocalEulerAngles(localEuler);
  t.SetLocalScale(engine::Vector3(static_cast<float>(scalePercent) / 100.f));
  doll->CreateOneDollAsync(modelName, scalePercent, node, type, addAgent, uiShow, addCollider, std::move(loaded));
  return doll;
}

void DollControl::CreateOneDollAsync(const std::string& modelName, int scalePercent, engine::GameObject* node,
                                     DollTypeEnum type, bool addAgent, bool uiShow, bool addCollider,
                                     LoadedCallback loaded) {
  m_DollObj = node;
  ModelName = modelName;
  DollType = type;
  ModelScale = scalePercent;
  IsUIShow = uiShow;
  // The load may answer after the doll is destroyed, so the callback holds a reference it can test
  // instead of `this`.
  engine::Ref<DollControl> self = this;
  ReCreateDollAsync(false, [self, loaded] {
    if (DollControl* d = self.Get()) d->OnModelArrived(loaded, true);
  });
  // Only the node's layer is set here; the model may not exist yet and gets its layer in
  // OnModelArrived.
  if (node) {
    if (type == DollTypeEnum::UIShowRt) node->SetLayer(LayerOf("UIRT"));
    else if (uiShow) node->SetLayer(LayerOf("UI"));
  }
  AddAgentAndCollider(addAgent, addCollider);
}

void DollControl::AddAgentAndCollider(bool addAgent, bool addCollider) {
  engine::GameObject* node = m_DollObj.Get();
  // The collider depends on the agent: asking for a collider without an agent adds neither.
  if (!node || !addAgent) return;
  auto* agent = node->GetComponent<engine::NavMeshAgent>();
  if (!agent) agent = node->AddComponent<engine::NavMeshAgent>();
  agent->radius = 0.1f;
  agent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::NoObstacleAvoidance;
  m_NavAgent = agent;
  if (!addCollider) return;
  auto* capsule = node->GetComponent<engine::CapsuleCollider>();
  if (!capsule) capsule = node->AddComponent<engine::CapsuleCollider>();
  capsule->radius = 0.5f;
  capsule->height = 1.7f;
  // Half the height of 1.7 is 0.85, so the capsule's lower end sits at the node's origin.
  capsule->center = {0, 0.85f, 0};
}

void DollControl::ReCreateDollAsync(bool syncPose, std::function<void()> loaded) {
  if (ModelName.empty() || DollType == DollTypeEnum::None) return;
  engine::GameObject* node = m_DollObj.Get();
  engine::Vector3 pos = node ? node->GetTransform().Position() : engine::Vector3(0.f);
  // The facing is passed as a sine and cosine pair: yaw 0 gives (0, 1) and yaw 90 gives (1, 0).
  // Without a node the model loads at the origin with yaw 0.
  float yaw = node ? node->GetTransform().LocalEulerAngles().y * engine::kDeg2Rad : 0.f;
  engine::Ref<DollControl> self = this;
  // The serial tells, after the load call returns, whether this very load has already answered.
  int serial = ++loadSerial_;
  inLoadCall_ = true;
  int id = ResourceManager::LoadPrefabAsyncAndCreateActorCtrl(
      1, 1, pos.x, pos.y, pos.z, std::sin(yaw), std::cos(yaw), ModelName, ModelScale,
      [self, serial, syncPose, loaded](engine::Object* answer) {
        auto* actor = dynamic_cast<OrvoActorCtrl*>(answer);
        DollControl* d = self.Get();
        if (!d) {
          // The doll is gone without cancelling: its model goes straight back.
          if (actor) actor->Release();
          return;
        }
        d->answeredSerial_ = serial;
        d->m_LoadPrefabAsyncAndCreateActorCtrl_id = 0;
        // A failed load skips this block but still goes on to the arrival, so `loaded` also runs
        // without a model.
        if (actor) {
          d->m_ActorCtrl = actor;
          d->m_ModelObj = &actor->GetGameObject();
          d->m_AniCtrl = actor->GetGameObject().GetComponentInChildren<engine::Animation>(true);
          // A model that arrives while the node is out of play is switched off until OnEnable.
          d->KeepModelWithNode();
        }
        auto arrive = [self, syncPose, loaded] {
          DollControl* doll = self.Get();
          if (!doll) return;
          if (syncPose) doll->UpdateModelPos();
          if (loaded) loaded();
        };
        // An answer inside the load call (the template was at hand) completes in the next late step, after
        // the caller has finished making and registering the doll.
        if (d->inLoadCall_) d->deferredArrival_ = arrive;
        else arrive();
      });
  inLoadCall_ = false;
  // The id is kept only while the answer is outstanding. If load 3 answered inside the call,
  // answeredSerial_ is already 3 and storing the id would make Release cancel a load that is
  // finished.
  if (answeredSerial_ != serial) m_LoadPrefabAsyncAndCreateActorCtrl_id = id;
}

void DollControl::OnModelArrived(LoadedCallback loaded, bool applyUiLayer) {
  // A Release that found no model left this flag behind; the arrival is then spent on releasing
  // the doll, and `loaded` is not called.
  if (m_needDelete) {
    m_needDelete = false;
    Release();
    return;
  }
  if (ModelObj()) {
    if (DollType == DollTypeEnum::UIShowRt) {
      // Setting the layer also sets m_RTCamCullingMask, which RTUpdate hands to the camera so that
      // it draws this layer alone.
      SetLayerID("UIRT");
      m_texRT = std::make_shared<engine::RenderTexture>(m_RT_width, m_RT_height, RTCameraCtrl::texture_depth,
                                                        RTCameraCtrl::rt_texture_format());
      m_texRT->antiAliasing = RTCameraCtrl::antiAliasing;
      m_texRT->name = "RT_" + ModelName;
      if (engine::GameObject* camera = RTCameraCtrl::GetRTCamreaObj(InstanceId())) camera->SetActive(true);
    } else if (IsUIShow && applyUiLayer) {
      SetLayerID("UI");
    }
  }
  // Called with or without a model, so the callback has to check for one.
  if (loaded) loaded(this);
}

void DollControl::TryReCreateDoll(const std::string& modelName, int scalePercent, LoadedCallback loaded) {
  ModelName = modelName;
  ModelScale = scalePercent;
  if (m_ActorCtrl) DeleteModel();
  engine::Ref<DollControl> self = this;
  // Passing false leaves the new model of a UI doll on the layer it came with; a render-texture
  // doll is still moved to "UIRT".
  ReCreateDollAsync(false, [self, loaded] {
    if (DollControl* d = self.Get()) d->OnModelArrived(loaded, false);
  });
}

DollControl* DollControl::CreateDoll(const std::string& modelName, int scalePercent, const std::string& nodeName,
                                     engine::GameObject* parent, DollTypeEnum type, bool addAgent, bool uiShow,
                                     bool addCollider) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  LoadNoAlphaMaterial();
  engine::GameObject* node = e->CreateObject(nodeName, parent);
  auto* doll = node->GetComponent<DollControl>();
  if (!doll) doll = node->AddComponent<DollControl>();
  doll->m_DollObj = node;
  doll->ModelName = modelName;
  doll->DollType = type;
  doll->ModelScale = scalePercent;
  doll->IsUIShow = uiShow;
  if (!modelName.empty() && type != DollTypeEnum::None) {
    auto* actor = dynamic_cast<OrvoActorCtrl*>(
        ResourceManager::LoadPrefabSyncAndCreateActorCtrl(1, 1, 0, 0, 0, 1, 0, modelName, scalePercent));
    if (actor) {
      doll->m_ActorCtrl = actor;
      doll->m_ModelObj = &actor->GetGameObject();
      doll->m_AniCtrl = actor->GetGameObject().GetComponentInChildren<engine::Animation>(true);
      // The model was loaded at the origin, so it is brought to the node here. If the load failed,
      // the doll is still returned, without a model.
      doll->UpdateModelPos();
      doll->KeepModelWithNode();
    }
  }
  // The node goes to the UI layer in either case; uiShow decides only about the model.
  node->SetLayer(LayerOf("UI"));
  if (uiShow) doll->SetLayerID("UI");
  doll->AddAgentAndCollider(addAgent, addCollider);
  return doll;
}

OrvoActorCtrl* DollControl::ActorCtrl() const {
  if (OrvoActorCtrl* actor = m_ActorCtrl.Get()) return actor;
  engine::GameObject* model = ModelObj();
  if (!model) return nullptr;
  // The component found here is not stored, so each call without m_ActorCtrl searches and logs
  // again.
  auto* actor = model->GetComponent<OrvoActorCtrl>();
  engine::Log("### m_ActorCtrl:{},ModelObj:{}", actor ? actor->InstanceId() : 0, model->InstanceId());
  if (!actor) engine::LogError("Can't find Component 'OrvoActorCtrl'");
  return actor;
}

engine::GameObject* DollControl::TextureRTObj() const {
  engine::RawImage* image = m_imageRT.Get();
  return image ? &image->GetGameObject() : nullptr;
}

void DollControl::FitToParentRect(engine::GameObject& node, engine::GameObject* parent, const engine::Vector3& at) {
  // A node that already has a rect keeps it. Without a parent rect to copy from, the new one keeps
  // its defaults and `at` is not used.
  if (node.GetComponent<engine::RectTransform>()) return;
  auto* rect = node.AddComponent<engine::RectTransform>();
  auto* from = parent ? parent->GetComponent<engine::RectTransform>() : nullptr;
  if (!from) return;
  rect->SetAnchorMax(from->anchorMax());
  rect->SetAnchorMin(from->anchorMin());
  rect->SetOffsetMax(from->offsetMax());
  rect->SetOffsetMin(from->offsetMin());
  rect->SetPivot(from->pivot());
  rect->SetSizeDelta(from->sizeDelta());
  rect->SetAnchoredPosition3D(at);
}

void DollControl::SetActorCtrl(OrvoActorCtrl* actor) {
  // The first actor stays: another is accepted only after the present one has been cleared.
  if (!m_ActorCtrl) m_ActorCtrl = actor;
}

void DollControl::DeleteModel() {
  OrvoActorCtrl* actor = m_ActorCtrl.Get();
  if (!actor) return;
  m_ModelObj.Reset();
  // Cleared with the model it described, so a later OnEnable does not switch on the next model
  // because of the old one.
  modelOutOfPlay_ = false;
  actor->Release();
  ResourceManager::ReleaseResource(ModelName);
  m_ActorCtrl.Reset();
  m_AniCtrl.Reset();
}

void DollControl::Release() {
  // Destroying the render-texture camera can destroy this node, whose teardown releases again; destroying the
  // node destroys this component.
  if (releasing_) return;
  releasing_ = true;
  // `this` may be gone after ReleaseSteps, so the flag is cleared only through a reference that
  // still finds the component.
  engine::Ref<DollControl> self(this);
  ReleaseSteps(self);
  if (DollControl* alive = self.Get()) alive->releasing_ = false;
}

void DollControl::ReleaseSteps(const engine::Ref<DollControl>& self) {
  // Cancelled first, so that a load still under way does not answer a doll that is being taken
  // apart.
  if (m_LoadPrefabAsyncAndCreateActorCtrl_id != 0) {
    ResourceManager::CloseCallBack(m_LoadPrefabAsyncAndCreateActorCtrl_id);
    m_LoadPrefabAsyncAndCreateActorCtrl_id = 0;
  }
  engine::GameObject* model = ModelObj();
  int character = LayerOf("Character");
  // What was changed for display is put back before the actor is released: the first direct child
  // named "Shadow" is switched on and the model returns to the "Character" layer. The box
  // collider's object below is switched on for every kind of doll.
  if (model && (IsUIShow || model->Layer() == LayerOf("ShadowCaster") || DollType == DollTypeEnum::UIShowRt)) {
    for (engine::GameObject* child : model->Children())
      if (child->Name() == "Shadow") {
        if (!child->ActiveSelf()) child->SetActive(true);
        break;
      }
    Lumbra::Util::SetLayer(model, character);
  }
  if (model)
    if (auto* box = model->GetComponentInChildren<engine::BoxCollider>(true))
      if (!box->GetGameObject().ActiveSelf()) box->GetGameObject().SetActive(true);
  const bool renderTexture = DollType == DollTypeEnum::UIShowRt;
  const int64_t id = InstanceId();
  if (renderTexture) {
    // Only a camera that exists is emptied and deleted: making one to delete it at once would change nothing.
    if (RTCameraCtrl::Has(id))
      if (engine::Camera* camera = RTCameraCtrl::GetRTCamrea(id)) camera->targetTexture.reset();
    // The camera has let go of the texture by now. Clearing the image's texture afterwards also
    // makes RTUpdate set the image up anew for the next render texture.
    if (m_texRT) m_texRT->Release();
    m_texRT.reset();
    if (engine::RawImage* image = m_imageRT.Get()) image->SetTexture(nullptr);
  }
  // Noted now, because DeleteModel clears m_ActorCtrl and the last step still needs the answer.
  const bool loaded = static_cast<bool>(m_ActorCtrl);
  if (loaded) {
    DeleteModel();
    ModelName.clear();
    DollType = DollTypeEnum::None;
  } else {
    // With no model the node is kept, and the next arrival completes the release.
    m_needDelete = true;
  }
  // The camera's object holds this node: deleting it can destroy this component, so it comes last.
  if (renderTexture && RTCameraCtrl::Has(id)) {
    RTCameraCtrl::DeleteRTCameraObj(id);
    // An empty reference means the camera took this component with it, so no member may be touched
    // from here on.
    if (!self) return;
  }
  if (loaded) DestroyNode();
}

void DollControl::Die(bool treasure) {
  if (OrvoActorCtrl* actor = m_ActorCtrl.Get()) {
    if (treasure) {
      // A treasure dies with an empty effect name and plays the gold box effect at its position
      // instead. The shared handle holds only the latest such effect.
      actor->Die("");
      engine::Vector3 p = actor->GetTransform().Position();
      g_treasureEff = ActorEffects::Get().PlayEffectOnPosition("BCommon_Box_Gold", p.x, p.y, p.z, 2.f);
    } else {
      actor->Die(OrvoActorCtrl::DefaultDieEffect);
    }
    // Cleared before the node is destroyed, so the Release run by OnDestroy finds no actor and
    // leaves the dying one alone.
    m_ModelObj.Reset();
    m_ActorCtrl.Reset();
    m_AniCtrl.Reset();
  }
  DestroyNode();
}

void DollControl::DestroyNode() {
  engine::GameObject* node = m_DollObj.Get();
  // Cleared before Destroy, so a teardown that comes back through Release has no node to destroy a
  // second time.
  m_DollObj.Reset();
  if (node) node->GetEngine().Destroy(node);  // this component goes with it: nothing may follow
}

void DollControl::SetBornPos(const engine::Vector3& pos, float yaw) {
  engine::GameObject* node = m_DollObj.Get();
  if (!node) return;
  node->GetTransform().SetPosition(pos);
  node->GetTransform().SetRotation(engine::math::Euler({0, yaw, 0}));
  // The agent is moved to the same point so that it and the node agree. The model is not touched
  // here; it follows at the next UpdateModelPos.
  if (engine::NavMeshAgent* agent = m_NavAgent.Get()) agent->Warp(pos);
}

void DollControl::SetPosRotScale(const engine::Vector3& pos, const engine::Quaternion& rot,
                                 const engine::Vector3& scale) {
  engine::GameObject* node = m_DollObj.Get();
  if (!node) return;
  engine::Transform& t = node->GetTransform();
  // The position is in world space, while rotation and scale are local to the node's parent.
  t.SetPosition(pos);
  t.SetLocalRotation(rot);
  t.SetLocalScale(scale);
  UpdateModelPos();
  if (engine::NavMeshAgent* agent = m_NavAgent.Get()) agent->Warp(pos);
}

void DollControl::SetPosRot(const engine::Vector3& pos, const engine::Quaternion& rot, bool disableAgent) {
  engine::GameObject* node = m_DollObj.Get();
  if (!node) return;
  engine::NavMeshAgent* agent = m_NavAgent.Get();
  // Switched off before the move and left off; a later call with disableAgent false switches it on
  // again and warps it to the new point.
  if (agent && disableAgent) agent->SetEnabled(false);
  node->GetTransform().SetPosition(pos);
  node->GetTransform().SetLocalRotation(rot);
  UpdateModelPos();
  if (agent && !disableAgent) {
    agent->SetEnabled(true);
    agent->Warp(pos);
  }
}

void DollControl::SetRot(const engine::Vector3& euler) {
  if (engine::GameObject* node = m_DollObj.Get()) node->GetTransform().SetLocalRotation(engine::math::Euler(euler));
  UpdateModelPos();
}

void DollControl::SetPosOffset(const engine::Vector3& offset) {
  if (engine::GameObject* node = m_DollObj.Get()) node->GetTransform().Translate(offset);
}

void DollControl::SetCustomCtrlModel(bool custom, bool setDollPose) {
  IsCustomCtrlModel = custom;
  engine::GameObject* model = ModelObj();
  engine::GameObject* node = m_DollObj.Get();
  if (!setDollPose || !model || !node) return;
  engine::Transform &m = model->GetTransform(), &n = node->GetTransform();
  // The side that takes the lead starts from where the other stands. When control returns to the
  // node, it first takes the model's pose, otherwise the next UpdateModelPos would pull the model
  // back to the node's old place.
  if (!custom) {
    n.SetPosition(m.Position());
    n.SetRotation(m.Rotation());
    if (engine::NavMeshAgent* agent = m_NavAgent.Get()) agent->Warp(m.Position());
  } else {
    m.SetPosition(n.Position());
    m.SetRotation(n.Rotation());
  }
}

void DollControl::UpdateModelPos() {
  engine::GameObject* model = ModelObj();
  engine::GameObject* node = m_DollObj.Get();
  if (IsCustomCtrlModel || !model || !node) return;
  engine::Transform &m = model->GetTransform(), &n = node->GetTransform();
  m.SetLocalPosition(engine::Vector3(0.f));
  // The position is copied in world space but rotation and scale as local values, so the turn and
  // scale of the node's parents are not passed on. A model under custom control is left alone.
  m.SetPosition(n.Position());
  m.SetLocalRotation(n.LocalRotation());
  m.SetLocalScale(n.LocalScale());
}

void DollControl::SetModelActive(bool active) {
  engine::GameObject* model = ModelObj();
  if (!model) return;
  // While the node is out of play the model stays out with it; the wish takes effect when the node returns.
  if (!IsActiveAndEnabled()) {
    // With the node out of play, true only records the wish and OnEnable carries it out; false
    // also cancels an earlier wish, so the model stays hidden.
    modelOutOfPlay_ = active;
    model->SetActive(false);
    return;
  }
  model->SetActive(active);
}

void DollControl::KeepModelWithNode() {
  if (IsActiveAndEnabled()) return;
  engine::GameObject* model = ModelObj();
  // Only a model that was showing is marked, so one hidden on purpose stays hidden when the node
  // returns.
  if (!model || !model->ActiveSelf()) return;
  model->SetActive(false);
  modelOutOfPlay_ = true;
}

void DollControl::OnEnable() {
  if (!modelOutOfPlay_) return;
  modelOutOfPlay_ = false;
  if (engine::GameObject* model = ModelObj()) model->SetActive(true);
}

void DollControl::OnDisable() { KeepModelWithNode(); }

void DollControl::SetLayerID(int layer) {
  m_iLayerID = layer;
  // Layer 5 gives the mask 32. A layer outside 0 to 31 gives 0, with which the camera draws
  // nothing, and avoids an invalid shift.
  m_RTCamCullingMask = layer >= 0 && layer < 32 ? 1 << layer : 0;
  Lumbra::Util::SetLayer(ModelObj(), layer);
}

void DollControl::SetLayerID(const std::string& layerName) {
  int layer = engine::Layers::NameToLayer(layerName);
  // An unknown name leaves the former layer and mask in place.
  if (layer < 0) {
    engine::LogError("DollControl.SetLayerID: no layer named {}", layerName);
    return;
  }
  SetLayerID(layer);
}

void DollControl::SetImageRT(engine::RawImage* image, bool needMask) {
  m_MatNoAlpha_NeedMask = needMask;
  if (!image) return;
  m_imageRT = image;
  // Hidden until RTUpdate has a render texture to show in it.
  image->GetGameObject().SetActive(false);
}

void DollControl::SetRTWidthAndHeight(int width, int height) {
  // The size is read when OnModelArrived makes the render texture; a later change does not resize
  // one that exists.
  m_RT_width = width;
  m_RT_height = height;
}

void DollControl::RTUpdate() {
  engine::RawImage* image = m_imageRT.Get();
  if (!image || !m_texRT) return;
  // An empty texture marks the first pass: the image is shown and gets a texture with the render
  // texture's name and size. Later passes only render.
  if (!image->texture()) {
    image->GetGameObject().SetActive(true);
    auto texture = std::make_shared<engine::Texture>();
    texture->name = m_texRT->name;
    texture->width = m_texRT->width;
    texture->height = m_texRT->height;
    image->SetTexture(texture);
    if (m_MatNoAlpha) {
      image->SetMaterial(m_MatNoAlpha);
      m_MatNoAlpha->SetFloat("_EnableMask", m_MatNoAlpha_NeedMask ? 1.f : 0.f);
    }
  }
  if (engine::Camera* camera = RTCameraCtrl::GetRTCamrea(InstanceId())) {
    // Target and mask are assigned before every render, so a layer changed through SetLayerID
    // takes effect in the next late step.
    camera->targetTexture = m_texRT;
    camera->cullingMask = m_RTCamCullingMask;
    camera->Render();
  }
}

void DollControl::LateUpdate() {
  // The field is emptied before the call, so the arrival runs once, and one deferred by a load
  // started inside it is kept for the next step.
  if (deferredArrival_) std::exchange(deferredArrival_, nullptr)();
  if (IsUpdate) UpdateModelPos();
  // Comes after the pose copy, so the picture shows the model where the node is in this step.
  RTUpdate();
}

void DollControl::OnDestroy() {
  // When the destruction was caused by Release itself, releasing_ is still set and this call
  // returns at once.
  if (Enabled()) Release();
}
