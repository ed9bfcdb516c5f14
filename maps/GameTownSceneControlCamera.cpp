// The town's follow-camera settings by area and point, the area effects, the home door and the enter
// sequences.
#include "maps/GameTownSceneControl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/world/Physics.h"
#include "frame/AppFacade.h"
#include "frame/ManagerName.h"
#include "maps/AreaEffectConfig.h"
#include "scene/HeadLookCamera.h"
#include "scene/HeadLookCameraConfigObj.h"
#include "scene/PlayerMoveController.h"
#include "services/AudioManager.h"

#include <algorithm>

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr int kDoorSoundId = 235;
constexpr const char* kDoorDefault = "Default";
constexpr const char* kDoorOpen = "DoorOpen";
constexpr const char* kDoorClose = "DoorClose";
// Compared as text with the rig's current state in PlayCameraAniUpdate, so they must match the
// state names in its animator controllers.
constexpr const char* kCameraFirstVisit = "Camera_02";
constexpr const char* kCameraLeaveHome = "Camera_03";
constexpr const char* kCameraSwitch = "IsPlay";

}  // namespace

// --- camera settings

void GameTownSceneControl::SetTarget(GameObject* node, std::shared_ptr<HeadLookCameraConfig> config) {
  // A given config wins, then the front of the area list, which SortAreaConfigs keeps at the
  // highest level, then none. Callers pass null to get the area's framing.
  HeadLookCamera* camera = m_SceneCamera.Get();
  if (!camera) return;
  if (config) camera->SetTarget(node, std::move(config), false);
  else if (!m_AreaConfigList.empty()) camera->SetTarget(node, m_AreaConfigList.front(), true);
  else camera->SetTarget(node, nullptr, false);
}

void GameTownSceneControl::ResetCameraTarget() {
  PlayerMoveController* own = m_OwnPlayerMoveCtrl.Get();
  if (FindPlayer(m_OwnPlayerID) && m_AreaConfigList.empty() && own) SetTarget(&own->GetGameObject(), nullptr);
}

// Walking drops a point's camera: the null config returns the view to the own player with the
// front area config, if there is one. A running sequence keeps its own camera.
void GameTownSceneControl::OnStartMoveFunc(PlayerMoveController*, Vector3, GameObject*) {
  PlayerMoveController* own = m_OwnPlayerMoveCtrl.Get();
  if (SequencePlaying() || !own) return;
  SetTarget(&own->GetGameObject(), nullptr);
}

// The ground effect goes even during a sequence or without a target, while the camera change and
// the script call need a target and no sequence.
void GameTownSceneControl::OnStopMoveFunc(PlayerMoveController*, Vector3, GameObject* target) {
  DeleteGroundEffect();
  if (SequencePlaying() || !target) return;
  if (auto* holder = target->GetComponent<HeadLookCameraConfigObj>(); holder && holder->m_IsSetConfigToTarget)
    SetTarget(target, holder->m_Config);
  CallScript(m_StopMoveFuncCallback, target);
}

void GameTownSceneControl::SetSceneObjHeadLookCameraTarget(SceneObjEnum value, bool flag) {
  GameObject* point = nullptr;
  if (!GetSceneObj(value, point)) return;
  if (auto* holder = point->GetComponent<HeadLookCameraConfigObj>()) holder->m_IsSetConfigToTarget = flag;
}

void GameTownSceneControl::OnEnterAreaFunc(engine::Collider* collider) {
  if (!collider) return;
  GameObject& obj = collider->GetGameObject();
  if (auto* holder = obj.GetComponent<HeadLookCameraConfigObj>()) {
    // Returning here also passes over the effects of an object whose config is not of the area
    // type. OnExitAreaFunc uses the same test, so pushes and pops stay paired.
    if (holder->m_Config->m_HeadLookCameraType != HeadLookCameraType::Area) return;
    PushAreaInfo(obj.Name(), holder->m_Config);
  }
  if (auto* effects = obj.GetComponent<AreaEffectConfigObj>()) PushAreaEffectInfo(obj.Name(), effects);
}

void GameTownSceneControl::OnExitAreaFunc(engine::Collider* collider) {
  if (!collider) return;
  GameObject& obj = collider->GetGameObject();
  if (auto* holder = obj.GetComponent<HeadLookCameraConfigObj>()) {
    if (holder->m_Config->m_HeadLookCameraType != HeadLookCameraType::Area) return;
    PopAreaInfo(obj.Name(), holder->m_Config);
  }
  if (auto* effects = obj.GetComponent<AreaEffectConfigObj>()) PopAreaEffectInfo(obj.Name(), effects);
}

// Levels entered as 1, 3, 2 become 3, 2, 1, and SetTarget falls back on the front one, here level
// 3.
void GameTownSceneControl::SortAreaConfigs() {
  // Higher levels first; a stable sort keeps equal levels in the order they were entered.
  std::stable_sort(m_AreaConfigList.begin(), m_AreaConfigList.end(),
                   [](const auto& a, const auto& b) { return a->m_Level > b->m_Level; });
}

void GameTownSceneControl::PushAreaInfo(const std::string&, const std::shared_ptr<HeadLookCameraConfig>& config) {
  // Compared by pointer, so a second collider sharing this config adds no duplicate.
  if (std::find(m_AreaConfigList.begin(), m_AreaConfigList.end(), config) == m_AreaConfigList.end()) {
    m_AreaConfigList.push_back(config);
    SortAreaConfigs();
  }
  // Runs even if the list did not change; null lets SetTarget choose the front config, which need
  // not be the one just entered.
  if (PlayerMoveController* own = m_OwnPlayerMoveCtrl.Get()) SetTarget(&own->GetGameObject(), nullptr);
}

void GameTownSceneControl::PopAreaInfo(const std::string&, const std::shared_ptr<HeadLookCameraConfig>& config) {
  if (auto it = std::find(m_AreaConfigList.begin(), m_AreaConfigList.end(), config); it != m_AreaConfigList.end()) {
    m_AreaConfigList.erase(it);
    SortAreaConfigs();
  }
  if (PlayerMoveController* own = m_OwnPlayerMoveCtrl.Get()) SetTarget(&own->GetGameObject(), nullptr);
}

void GameTownSceneControl::PushAreaEffectInfo(const std::string&, AreaEffectConfigObj* holder) {
  for (const std::shared_ptr<AreaEffectConfig>& config : holder->Configs()) {
    if (!config) continue;
    if (std::find(m_AreaEffectConfigList.begin(), m_AreaEffectConfigList.end(), config) == m_AreaEffectConfigList.end())
      m_AreaEffectConfigList.push_back(config);
    // Scheduled on each entry, also for a config already listed. The lambda's own shared pointer
    // keeps the config alive until the delay is over.
    SetDelayTimeCallback(config->m_StartDelayTime, [config] { config->StartEffect(); });
  }
}

void GameTownSceneControl::PopAreaEffectInfo(const std::string&, AreaEffectConfigObj* holder) {
  for (const std::shared_ptr<AreaEffectConfig>& config : holder->Configs()) {
    if (!config) continue;
    std::erase(m_AreaEffectConfigList, config);
    SetDelayTimeCallback(config->m_StopDelayTime, [config] { config->StopEffect(); });
  }
}

void GameTownSceneControl::CameraAniState(bool on) {
  if (HeadLookCamera* camera = m_SceneCamera.Get()) camera->CameraAniState(on, false);
}

void GameTownSceneControl::ChangeCameraDistanceByOffset(float offset) {
  if (HeadLookCamera* camera = m_SceneCamera.Get()) camera->ChangeCameraDistanceByOffset(offset);
}

float GameTownSceneControl::GetHeadLookCameraYawAngle() const {
  HeadLookCamera* camera = m_SceneCamera.Get();
  return camera && camera->NowConfig() ? camera->NowConfig()->m_YawAngle : 0.f;
}

// Searches this component's own object and keeps the result, so later calls search again only
// while nothing is held.
bool GameTownSceneControl::FindSceneCamera() {
  if (!m_SceneCamera) m_SceneCamera = GetGameObject().GetComponent<HeadLookCamera>();
  return m_SceneCamera.Get() != nullptr;
}

// --- home door

void GameTownSceneControl::PlayDoorSound() {
  if (auto* audio = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr))
    audio->Play(SoundType::SE, kDoorSoundId);
}

// Marks a request that HomeAniUpdate turns into a playing state once the animator has really
// entered DoorOpen. Until then the flag keeps a second call from repeating the sound.
void GameTownSceneControl::PlayHomeAni_Open() {
  engine::Animator* door = m_HomeDoorAnimator.Get();
  if (m_TryHomeDoorOpenAniPlay || !door) return;
  if (door->CurrentStateName() != kDoorDefault) return;
  m_TryHomeDoorOpenAniPlay = true;
  door->SetBool(kDoorOpen, true);
  PlayDoorSound();
}

// Works only from the DoorOpen state; a door that has not got there yet ignores the call. The flag
// and the bool stay set until HomeAniUpdate sees the default state again.
void GameTownSceneControl::PlayHomeAni_Close() {
  engine::Animator* door = m_HomeDoorAnimator.Get();
  if (m_IsHomeDoorCloseAniPlay || !door) return;
  if (door->CurrentStateName() != kDoorOpen) return;
  m_IsHomeDoorCloseAniPlay = true;
  door->SetBool(kDoorClose, true);
  PlayDoorSound();
}

void GameTownSceneControl::SetHomeDoorObstacleState(bool on) {
  if (GameObject* obstacle = m_DoorObstacle.Get()) obstacle->SetActive(on);
}

// Polls the animator, as the bools set by the open and close methods show in its state only later.
// It has to keep running, or the request flags stay set and block the next open or close.
void GameTownSceneControl::HomeAniUpdate() {
  engine::Animator* door = m_HomeDoorAnimator.Get();
  PlayerMoveController* own = m_OwnPlayerMoveCtrl.Get();
  if (!door || !own) return;
  if (m_IsLeaveHomeAniPlay) {
    DollControl* doll = own->PlayerDoll();
    engine::NavMeshAgent* agent = doll ? doll->NavAgent() : nullptr;
    // With a stopping distance of 0.5, 0.4 left counts as arrived. Clearing the flag makes one
    // walk start one pet timer.
    if (agent && agent->remainingDistance() <= agent->stoppingDistance) {
      m_IsLeaveHomeAniPlay = false;
      SetDelayTimeCallback(1.f, [this] { ResetPetTarget(m_OwnPlayerID, false); });
    }
  }
  if (m_TryHomeDoorOpenAniPlay && door->CurrentStateName() == kDoorOpen) {
    m_TryHomeDoorOpenAniPlay = false;
    m_IsHomeDoorOpenAniPlay = true;
    // Waits one length of the open state before dropping the bool, and fetches the animator anew
    // because it may be gone by then.
    SetDelayTimeCallback(door->CurrentStateLength(), [this] {
      m_IsHomeDoorOpenAniPlay = false;
      if (engine::Animator* d = m_HomeDoorAnimator.Get()) d->SetBool(kDoorOpen, false);
    });
  }
  // A close is accepted only in DoorOpen, so the default state here means the door has come back
  // and the bool can be reset.
  if (m_IsHomeDoorCloseAniPlay && door->CurrentStateName() == kDoorDefault) {
    m_IsHomeDoorCloseAniPlay = false;
    door->SetBool(kDoorClose, false);
  }
}

// --- scripted walks

void GameTownSceneControl::PlayP1toP2(Vector3 p1, float yaw, Vector3 p2) {
  PlayerMoveController* own = m_OwnPlayerMoveCtrl.Get();
  // The doll is put on p1 before the walk is ordered, so that the path starts there.
  if (DollControl* doll = own ? own->PlayerDoll() : nullptr) doll->SetBornPos(p1, yaw);
  OwnPlayerGoto(p2);
}

void GameTownSceneControl::PlayP1toP2(SceneObjEnum p1, float yaw, SceneObjEnum p2) {
  Vector3 from, to;
  GetSceneObjPos(p1, from);
  GetSceneObjPos(p2, to);
  PlayP1toP2(from, yaw, to);
}

// The reverse of OwnPlayerGoHomeAni. It shows the player first, since the first-visit entry hides
// it, and HomeAniUpdate clears the flag on arrival.
void GameTownSceneControl::OwnPlayerLeaveHomeAni() {
  if (!m_OwnPlayerMoveCtrl) return;
  SetOwnPlayerShowState(true);
  PlayP1toP2(SceneObjEnum::Other_Born0, 180.f, SceneObjEnum::PF_Born);
  m_IsLeaveHomeAniPlay = true;
}

void GameTownSceneControl::OwnPlayerGoHomeAni() {
  if (!m_OwnPlayerMoveCtrl) return;
  PlayP1toP2(SceneObjEnum::PF_Born, 0.f, SceneObjEnum::Other_Born0);
  m_IsGoHomeAniPlay = true;
}

void GameTownSceneControl::PetGotoP1(int userId, SceneObjEnum value) {
  ResetPetTarget(m_OwnPlayerID, true);
  PlayerMoveController* pet = FindPet(userId);
  if (!pet || !FindPlayer(userId)) return;
  Vector3 point;
  GetSceneObjPos(value, point);
  DollControl* doll = pet->PlayerDoll();
  if (engine::NavMeshAgent* agent = doll ? doll->NavAgent() : nullptr) agent->SetDestination(point);
}

// --- camera animations

void GameTownSceneControl::PlayCameraLeaveHomeAni() {
  CameraAniState(true);
  if (engine::Animator* rig = m_CameraMoveAnimator.Get()) {
    rig->SetRuntimeAnimatorController(m_RuntimeAnimatorController);
    rig->SetBool(kCameraSwitch, true);
  }
  // Only a request: PlayCameraAniUpdate clears it when the rig reaches a known state and then sets
  // m_IsCameraAniPlay, which makes OnClickObjFunc ignore taps.
  m_TryCameraAniPlay = true;
}

void GameTownSceneControl::StopCameraLeaveHomeAni() {
  m_IsCameraAniPlay = false;
  CameraAniState(false);
  if (engine::Animator* rig = m_CameraMoveAnimator.Get()) rig->SetBool(kCameraSwitch, false);
}

// On a first visit Camera_02 leads through TryPlayLeaveHome to Camera_03, whose end runs the
// stored completion. A plain leave-home entry begins at TryPlayLeaveHome.
void GameTownSceneControl::PlayCameraAniUpdate() {
  engine::Animator* rig = m_CameraMoveAnimator.Get();
  if (!rig || !m_TryCameraAniPlay) return;
  const std::string& state = rig->CurrentStateName();
  if (state == kCameraFirstVisit) {
    m_TryCameraAniPlay = false;
    m_IsCameraAniPlay = true;
    SetDelayTimeCallback(rig->CurrentStateLength(), [this] {
      m_IsCameraAniPlay = false;
      if (engine::Animator* r = m_CameraMoveAnimator.Get()) r->SetBool(kCameraSwitch, false);
      TryPlayLeaveHome();
    });
  } else if (state == kCameraLeaveHome) {
    m_TryCameraAniPlay = false;
    m_IsCameraAniPlay = true;
    SetDelayTimeCallback(rig->CurrentStateLength(), [this] {
      StopCameraLeaveHomeAni();
      RunComplete();
    });
  }
}

void GameTownSceneControl::RunComplete() {
  // Moved out and cleared before the call, so a completion that starts a new sequence can store
  // its own without losing it. The explicit null is needed because a moved-from std::function has
  // unspecified content.
  Action complete = std::move(m_kPlayAniComplete);
  m_kPlayAniComplete = nullptr;
  if (complete) complete();
}

// --- enter sequences

void GameTownSceneControl::EnterTownWithNoAni() {
  ResetPetTarget(m_OwnPlayerID, false);
  HeadLookCamera* camera = m_SceneCamera.Get();
  if (!camera) return;
  camera->SetChangeCameraImmediately(true);
  camera->CameraAniState(true, false);
  camera->CameraAniState(false, true);
  CanClick = true;
  if (engine::Animator* rig = m_CameraMoveAnimator.Get())
    rig->SetRuntimeAnimatorController(m_RuntimeAnimatorController);
  PlayHomeAni_Open();
}

void GameTownSceneControl::EnterTownWithLeaveHomeAni(Action complete) {
  m_kPlayAniComplete = std::move(complete);
  FindSceneCamera();
  TryPlayLeaveHome();
}

void GameTownSceneControl::EnterTownWithFirstEnterTownAni(Action complete) {
  m_kPlayAniComplete = std::move(complete);
  if (!FindSceneCamera()) return;
  CameraAniState(true);
  if (engine::Animator* rig = m_CameraMoveAnimator.Get()) rig->SetBool(kCameraSwitch, true);
  m_TryCameraAniPlay = true;
  // The player stays hidden and clicks stay off until the first timer in TryPlayLeaveHome brings
  // both back.
  SetOwnPlayerShowState(false);
  CanClick = false;
}

void GameTownSceneControl::TryPlayLeaveHome() {
  if (engine::Animator* rig = m_CameraMoveAnimator.Get()) rig->SetEnabled(true);
  CanClick = false;
  PlayHomeAni_Open();
  if (PlayerMoveController* own = m_OwnPlayerMoveCtrl.Get()) own->IsJoyStickMode = false;
  SetHomeDoorObstacleState(false);
  // Without a follow camera the sequence stops at its first camera step.
  if (!m_SceneCamera) return;
  PlayCameraLeaveHomeAni();
  // The second timer starts when the first fires, so the delays add up: with 1 and 3 seconds,
  // clicks return after 1 and the joystick and door obstacle after 4. The rig's animator is
  // switched off then, which is why this method enables it at its start.
  SetDelayTimeCallback(OwnPlayerLeaveHomeDoorOpenTime, [this] {
    OwnPlayerLeaveHomeAni();
    CanClick = true;
    SetDelayTimeCallback(OwnPlayerLeaveHomeAniTime, [this] {
      if (engine::Animator* rig = m_CameraMoveAnimator.Get()) rig->SetEnabled(false);
      if (PlayerMoveController* own = m_OwnPlayerMoveCtrl.Get()) own->IsJoyStickMode = true;
      SetHomeDoorObstacleState(true);
    });
  });
}

// The time given must let the door reach DoorOpen, because PlayHomeAni_Close ignores a door in
// another state. The completion runs last, after the player is hidden.
void GameTownSceneControl::TryPlayGoHome(float seconds, Action complete) {
  CanClick = false;
  SetOwnPlayerShowState(true);
  OwnPlayerGoHomeAni();
  PlayHomeAni_Open();
  SetDelayTimeCallback(seconds, [this, complete = std::move(complete)] {
    PlayHomeAni_Close();
    SetOwnPlayerShowState(false);
    m_IsGoHomeAniPlay = false;
    if (complete) complete();
  });
  // Zero makes the walk end on the point itself instead of short of it.
  if (PlayerMoveController* own = m_OwnPlayerMoveCtrl.Get()) own->SetStoppingDistance(0.f);
  PetGotoP1(m_OwnPlayerID, SceneObjEnum::Other_BornPet);
}
