/*
 * Shows the own player's model in the home scene and turns taps into the name of the nearest
 * object. CreateHomePlayer replaces the shown player and finishes colliders and shadow in a
 * callback, since the model arrives later than its node. The controller reference ties the rest
 * together: ReleaseObj, the shadow reset and the hiding of the player all start from it and do
 * nothing to the player while it is null. The tap recognizer lives from enable to disable.
 */
#include "maps/GameHomeSceneControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/ProcessState.h"
#include "engine/gestures/Gestra.h"
#include "engine/world/Camera.h"
#include "maps/MapTap.h"
#include "scene/BubbleInfo.h"
#include "scene/PlayerMoveController.h"
#include "scene/ShadowProjector.h"

namespace {

engine::Ref<GameHomeSceneControl> g_instance;
const bool kReset = engine::ProcessState::OnReset([] { g_instance.Reset(); });

}  // namespace

GameHomeSceneControl* GameHomeSceneControl::GetInst() { return g_instance.Get(); }

void GameHomeSceneControl::Awake() { g_instance = this; }

void GameHomeSceneControl::OnEnable() {
  // OnDisable drops the recognizer, so each later enable builds a new one with the tap limits of
  // that moment.
  if (!m_TapRecognizer) {
    m_TapRecognizer = std::make_unique<QXTapRecognizer>(TapMaxDuration, TapMaxDeltaMovement);
    m_TapRecognizer->gestureRecognizedEvent.Add([this](QXTapRecognizer& tap) { OnTap(tap); });
  }
  Gestra::addGestureRecognizer(m_TapRecognizer.get());
}

void GameHomeSceneControl::OnDisable() {
  if (m_TapRecognizer && Gestra::existing()) Gestra::removeGestureRecognizer(m_TapRecognizer.get());
  m_TapRecognizer.reset();
  // Bubbles hidden through SetCanHideObjShowState must not stay hidden once this scene is switched
  // off.
  BubbleInfo::SetUICanvas3DObjShow(true);
}

void GameHomeSceneControl::OnDestroy() {
  // The gesture manager must never call into a dead control.
  if (m_TapRecognizer && Gestra::existing()) Gestra::removeGestureRecognizer(m_TapRecognizer.get());
  // After a normal disable the recognizer is already null and only the base's own teardown is left
  // to do.
  m_TapRecognizer.reset();
  SceneDollBase::OnDestroy();
}

void GameHomeSceneControl::CreateHomePlayer(const std::string& modelName, int modelScale, int userId,
                                            const std::string& /*name*/, engine::Vector3 /*bornPos*/) {
  // The player's node has one fixed name, so the earlier player must be gone before a doll is
  // added under it.
  ReleaseObj();
  // The model can finish loading after the control is destroyed; the callback checks this
  // reference before it goes on.
  engine::Ref<GameHomeSceneControl> self = this;
  DollControl* doll = AddModelDollAsync(modelName, modelScale, kPlayerNode, m_OwnHeroRoot.Get(), engine::Vector3(0.f),
                                        DollTypeEnum::Player, false, false, false, [self](DollControl* loaded) {
                                          engine::GameObject* model = loaded ? loaded->ModelObj() : nullptr;
                                          if (!self || !model) return;
                                          // The controller is looked up on the node because
                                          // m_OwnPlayerMoveCtrl is filled only after
                                          // AddModelDollAsync returns. The capsule is updated here
                                          // since it needs the loaded model.
                                          if (auto* ctrl = loaded->GetGameObject().GetComponent<PlayerMoveController>())
                                            ctrl->UpdateCapsuleCollider();
                                          // The model's own box would take the taps meant for the scene behind the
                                          // player.
                                          if (auto* box = model->GetComponentInChildren<engine::BoxCollider>();
                                              box && box->GetGameObject().ActiveSelf())
                                            box->GetGameObject().SetActive(false);
                                          ShadowProjector::AddShadowCasterList(model, true, true);
                                        });
  if (!doll) return;
  engine::GameObject& node = doll->GetGameObject();
  // The position is local, so the player stands exactly where m_OwnHeroRoot stands.
  node.GetTransform().SetLocalPosition(engine::Vector3(0.f));
  auto* ctrl = node.GetComponent<PlayerMoveController>();
  if (!ctrl) ctrl = node.AddComponent<PlayerMoveController>();
  ctrl->PlayerID = userId;
  ctrl->SetIsOwePlayer(true);
  m_OwnPlayerMoveCtrl = ctrl;
}

void GameHomeSceneControl::ReleaseObj() {
  PlayerMoveController* ctrl = m_OwnPlayerMoveCtrl.Get();
  if (!ctrl) return;
  ShadowProjector::RemoveAllShadowCasterList();
  // The controller supplies the doll's name, so this must come before its release and before the
  // reference is reset.
  RemoveModelDoll(ctrl->GetGameObject().Name(), false, true);
  // The doll's release may have taken the controller with its node.
  if (PlayerMoveController* left = m_OwnPlayerMoveCtrl.Get()) left->Release(false);
  m_OwnPlayerMoveCtrl.Reset();
}

void GameHomeSceneControl::ResetModelShadowCaster() {
  // All casters are cleared first, so repeated calls do not pile up entries. While the model is
  // still loading none is added here; the load callback does that.
  ShadowProjector::RemoveAllShadowCasterList();
  PlayerMoveController* ctrl = m_OwnPlayerMoveCtrl.Get();
  DollControl* doll = ctrl ? ctrl->PlayerDoll() : nullptr;
  if (engine::GameObject* model = doll ? doll->ModelObj() : nullptr)
    ShadowProjector::AddShadowCasterList(model, true, true);
}

void GameHomeSceneControl::SetCanHideObjShowState(bool show, bool hidePlayer) {
  // Without hidePlayer the model keeps its present state, whether show is true or false.
  if (hidePlayer) {
    PlayerMoveController* ctrl = m_OwnPlayerMoveCtrl.Get();
    DollControl* doll = ctrl ? ctrl->PlayerDoll() : nullptr;
    if (doll) doll->SetModelActive(show);
  }
  // Only the colliders are switched, so the objects stay visible but no longer catch taps. A
  // missing root or first child skips this step, and the bubbles still follow.
  if (engine::GameObject* root = m_SceneObjsRoot.Get())
    if (engine::GameObject* objects = root->GetChild(0)) engine::Physics::SetCollidersEnabled(*objects, show);
  BubbleInfo::SetUICanvas3DObjShow(show);
}

void GameHomeSceneControl::AddExcludeOnOGUIModuleList(const std::string& moduleName) {
  if (m_TapRecognizer) QXAbstractGestureRecognizer::AddExcludeUIModuleList(moduleName);
}

void GameHomeSceneControl::OnClickObjFunc(const std::vector<engine::RaycastHit>& hits) {
  if (hits.empty()) return;
  // Hits come nearest first, so the front one is the object the player sees under the finger. The
  // name is stored before the callback, which can therefore read it.
  ClickObjParam = hits.front().collider->Name();
  if (GetClickObjFun) GetClickObjFun(*ClickObjParam);
}

void GameHomeSceneControl::OnTap(QXTapRecognizer& tap) {
  if (!PassClickDebounce()) return;
  if (tap.isOnOGUI) return;
  // The camera is searched for only while none is held, and a tap without a camera is dropped.
  if (!m_currentCam) m_currentCam = FindMapCamera();
  engine::Camera* camera = m_currentCam.Get();
  if (!camera) return;
  std::vector<engine::RaycastHit> hits = TapHitsNearestFirst(*camera, tap.touchLocation());
  if (!hits.empty()) OnClickObjFunc(hits);
}
