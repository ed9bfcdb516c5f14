/*
 * Runs the town scene: it maps scene objects to enum values and keeps players, pets and NPCs in
 * three maps from id to walking controller. The create methods add a doll at once and finish in a
 * load callback that tells the scripts and applies the current hidden state; walking, names and
 * queries then go through the maps. A pet is filed under its owner's id. The current town is a raw
 * static pointer, and the scene's objects are mapped at Start and again on later enables. Release
 * undoes it all in a set order.
 */
#include "maps/GameTownSceneControl.h"

#include "scene/ActorEffects.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/world/Camera.h"
#include "engine/world/Navigation.h"
#include "frame/ICameraModule.h"
#include "frame/PoolCtrl.h"
#include "maps/GameTownShaderControl.h"
#include "maps/TutorialNav.h"
#include "scene/AnimationCtrl.h"
#include "scene/BubbleInfo.h"
#include "scene/HeadLookCamera.h"
#include "scene/HeadLookCameraConfigObj.h"
#include "scene/PlayerMoveController.h"
#include "scene/ShadowProjector.h"
#include "services/AudioManager.h"

#include <cmath>

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr unsigned kRandomSeed = 20261227u;

// A plain pointer does not turn null by itself, so OnDestroy has to clear it.
GameTownSceneControl* g_instance = nullptr;
// One generator with a fixed seed feeds the random picks in this file: facing, pet places and
// robot walks. The same calls in the same order give the same results, and one extra draw shifts
// all later ones.
std::mt19937 g_random{kRandomSeed};
const bool g_reset = engine::ProcessState::OnReset([] {
  g_instance = nullptr;
  g_random.seed(kRandomSeed);
  GameTownSceneControl::m_range = 3;
});

// A uniform integer in [min, max).
int RandomInt(int min, int max) { return std::uniform_int_distribution<int>(min, max - 1)(g_random); }
float RandomFloat(float min, float max) { return std::uniform_real_distribution<float>(min, max)(g_random); }
Vector3 RandomInsideUnitSphere() {
  for (;;) {
    Vector3 v(RandomFloat(-1.f, 1.f), RandomFloat(-1.f, 1.f), RandomFloat(-1.f, 1.f));
    // Points outside the unit ball are drawn again, not scaled back, so they do not gather on its
    // surface.
    if (glm::dot(v, v) <= 1.f) return v;
  }
}
// The zero vector stays zero instead of turning into NaNs.
Vector3 Normalized(const Vector3& v) {
  // Lengths up to 0.00001 count as zero, which keeps the division away from tiny divisors.
  float length = glm::length(v);
  return length > 1e-5f ? v / length : Vector3(0.f);
}

GameObject* NodeOf(const PlayerMoveController* ctrl) { return ctrl ? &ctrl->GetGameObject() : nullptr; }

PlayerMoveController* Lookup(const std::map<int, engine::Ref<PlayerMoveController>>& map, int id) {
  // An unknown id and a controller that has been destroyed both give null, so callers need a
  // single check.
  auto it = map.find(id);
  return it == map.end() ? nullptr : it->second.Get();
}

// The node's walking controller, added (and set up) when missing.
PlayerMoveController* WalkerOn(GameObject& node, bool& added) {
  PlayerMoveController* ctrl = node.GetComponent<PlayerMoveController>();
  // Tells the caller whether the controller is new. CreateNPC runs Init only then, while the other
  // create methods go by a missing doll.
  added = !ctrl;
  if (!ctrl) ctrl = node.AddComponent<PlayerMoveController>();
  return ctrl;
}

}  // namespace

float GameTownSceneControl::m_range = 3;

GameTownSceneControl::GameTownSceneControl() {
  g_instance = this;
  // The tutorial's path arrows walk the own player's path of whichever town is current.
  TutorialNav::SetOwnPlayerAgentSource([]() -> engine::NavMeshAgent* {
    // The town is asked for at each call and not captured, so the source follows a change of town
    // and gives null when there is none.
    GameTownSceneControl* town = GetInst();
    DollControl* doll = town ? town->OwnPlayerDC() : nullptr;
    return doll ? doll->NavAgent() : nullptr;
  });
}

GameTownSceneControl* GameTownSceneControl::GetInst() { return g_instance; }

void GameTownSceneControl::SetRandomSeed(unsigned seed) { g_random.seed(seed); }

// --- lifecycle

void GameTownSceneControl::Awake() { g_instance = this; }

void GameTownSceneControl::OnEnable() {
  // The scene's fields are filled after the component is added: the first enable's work waits for Start.
  if (!Started()) return;
  g_instance = this;
  MapSceneObjs();
  SetUpRecognizers();
}

// Does the work that the first OnEnable leaves out. From then on Started() holds and each enable
// does it itself.
void GameTownSceneControl::Start() {
  g_instance = this;
  MapSceneObjs();
  SetUpRecognizers();
}

void GameTownSceneControl::OnDisable() { TearDownRecognizers(); }

void GameTownSceneControl::Update() {
  m_RetiredRecognizers.clear();
  SceneDollBase::Update();
  PlayCameraAniUpdate();
  HomeAniUpdate();
}

void GameTownSceneControl::OnDestroy() {
  // The base is torn down first, so the removals in Release can meet controllers that are already
  // gone; the lookups give null for those.
  SceneDollBase::OnDestroy();
  Release();
  // A newer town may have taken the place already, and its pointer must stay.
  if (g_instance == this) g_instance = nullptr;
}

void GameTownSceneControl::Release() {
  PlayHomeAni_Close();
  ShadowProjector::RemoveAllShadowCasterList();
  // Must come before RemoveAllPlayer, which clears the controller reference this call works
  // through.
  SetOwnPlayerShowState(true);
  RemoveAllPlayer();
  DeleteGroundEffect();
  AudioManager::SetAudioListenerPos(Vector3(0.f));
  AudioManager::CameraModuleMode = true;
  // Also empties the list of sound holders, so nothing plays again until the scene objects are
  // mapped anew.
  StopAllSoundInConfig();
  RemoveAllNpc();
  CanClick = true;
  if (HeadLookCamera* camera = m_SceneCamera.Get()) camera->CameraAniState(false, false);
  BubbleInfo::SetUICanvas3DObjShow(true);
  ReleaseAll();
}

// --- scene points

void GameTownSceneControl::MapSceneObjs() {
  // The map is rebuilt from scratch, so objects that have left the scene do not stay behind from
  // an earlier enable.
  m_SceneObjsDic.clear();
  GameObject* root = m_SceneObjsRoot.Get();
  for (int k = 0; k < static_cast<int>(SceneObjEnum::SceneFuncObj_Num); ++k) {
    auto value = static_cast<SceneObjEnum>(k);
    // None is looked up under "PF_root" as well, like every point function.
    std::string rootName = k == 0 ? "PF_root" : std::string(SceneObjRootName(value));
    // The scene is matched by path: the group's root name, a slash, then the enum's own name. A
    // node renamed on one side only is not found and its value stays out of the map.
    GameObject* node = root ? root->FindChild(rootName + "/" + SceneObjEnumName(value)) : nullptr;
    if (!node) continue;
    m_SceneObjsDic[value] = node;
    // A negative audio id means the object has no sound. An object that does have this component
    // must also have its config set, as it is read without a check.
    if (auto* holder = node->GetComponent<HeadLookCameraConfigObj>(); holder && holder->m_Config->m_AudioID >= 0)
      m_SoundPlayCfgObjList.push_back(holder);
  }
  // Reset first, so a scene without a door ends up with null and not with the obstacle of an
  // earlier mapping.
  m_DoorObstacle = nullptr;
  GameObject* door = nullptr;
  if (GetSceneObj(SceneObjEnum::Other_Door, door)) m_DoorObstacle = door->FindChild("Town_Door/Door_Obstacle");
  BubbleInfo::PreLoadPrefab();
}

bool GameTownSceneControl::GetSceneObjPos(SceneObjEnum value, Vector3& pos) const {
  GameObject* obj = nullptr;
  bool found = GetSceneObj(value, obj);
  // The zero vector on failure is also a real position, so callers must go by the return value.
  pos = found ? obj->GetTransform().Position() : Vector3(0.f);
  return found;
}

bool GameTownSceneControl::GetSceneObj(SceneObjEnum value, GameObject*& obj) const {
  auto it = m_SceneObjsDic.find(value);
  // A mapped object that was destroyed since counts as not found.
  obj = it == m_SceneObjsDic.end() ? nullptr : it->second.Get();
  return obj != nullptr;
}

bool GameTownSceneControl::GetSceneBubbleInfo(SceneObjEnum value, BubbleInfo*& bubble) const {
  GameObject* obj = nullptr;
  bubble = GetSceneObj(value, obj) ? obj->GetComponent<BubbleInfo>() : nullptr;
  return bubble != nullptr;
}

bool GameTownSceneControl::ChangeGameObjectNameToSceneObjEnum(const std::string& name, int& value) {
  // An unknown name gives the number of None along with false.
  SceneObjEnum found = SceneObjEnum::None;
  bool ok = SceneObjEnumFromName(name, found);
  value = static_cast<int>(found);
  return ok;
}

void GameTownSceneControl::PlayAllSoundInConfig() {
  for (const auto& holder : m_SoundPlayCfgObjList)
    if (HeadLookCameraConfigObj* h = holder.Get()) h->PlaySound();
}

void GameTownSceneControl::StopAllSoundInConfig() {
  for (const auto& holder : m_SoundPlayCfgObjList)
    if (HeadLookCameraConfigObj* h = holder.Get()) h->StopSound();
  m_SoundPlayCfgObjList.clear();
}

// --- characters

void GameTownSceneControl::CreateOwnPlayer(const std::string& model, int scalePercent, int userId,
                                           const std::string& displayName, Vector3 bornPos, bool reCreate,
                                           bool needShadow, int hpOffset) {
  // With reCreate the pet survives the change of model; otherwise it goes together with the
  // player.
  if (FindPlayer(userId)) RemoveOnePlayer(userId, !reCreate);
  m_OwnPlayerNeedShadow = needShadow;
  // Set before the doll is added, because pets and the lookups of the own player compare against
  // this id.
  m_OwnPlayerID = userId;
  // Loading can outlast the town, so the callback holds a weak reference and stops when it is
  // null.
  engine::Ref<GameTownSceneControl> self(this);
  DollControl* doll =
      AddModelDollAsync(model, scalePercent, "OwnPlayer", m_OwnHeroRoot.Get(), bornPos, DollTypeEnum::Player, true,
                        false, false, [self, userId](DollControl* d) {
                          GameTownSceneControl* town = self.Get();
                          if (!town) return;
                          // The scripts hear of the end of loading even when no model came of it;
                          // the checks for the model follow after.
                          if (town->m_OnLoadModelOkFunc)
                            town->m_OnLoadModelOkFunc(userId, static_cast<int>(LoadModelType::OwnPlayer));
                          if (!d || !d->ModelObj()) return;
                          // The walk speed can be set only here, since it needs the loaded model's
                          // animation control.
                          if (OrvoActorCtrl* actor = d->ActorCtrl())
                            if (AnimationCtrl* anim = actor->AnimCtrl())
                              anim->SetAnimSpeed(AnimType::WALK, town->PlayerMoveAniSpeed);
                        });
  if (!doll) return;
  GameObject& node = doll->GetGameObject();
  // The percent value becomes a factor: 120 gives 1.2.
  node.GetTransform().SetLocalScale(Vector3(scalePercent / 100.f));
  doll->HPOffsetY = hpOffset;
  doll->SetBornPos(bornPos, 180.f);

  bool added = false;
  PlayerMoveController* ctrl = WalkerOn(node, added);
  if (!ctrl->PlayerDoll()) ctrl->Init();
  ctrl->PlayerID = userId;
  ctrl->SetIsOwePlayer(true);
  m_OwnPlayerMoveCtrl = ctrl;
  SetCDTimeCallback(m_fSyncPosTime, [this] { SyncOwnDestination(); });
  ctrl->SetPlayerSpeed(PlayerMoveSpeed, PlayerMoveAcceleration);
  ctrl->SetPlayerMoveInfo(MoveIsUseTimeDelta, MoveDisPerFrame);

  m_SceneCamera = GetGameObject().GetComponent<HeadLookCamera>();
  // The camera has to sit on the same object as this control. The return comes before the name,
  // the callbacks and the map entry, all of which belong to a town with its camera in place.
  if (!m_SceneCamera) {
    engine::LogError("!!!Can't find HeadLookCamera!!!");
    return;
  }
  SetTarget(&node, nullptr);
  ctrl->SetPlayerName(displayName, true, CheckCameraCanViewLength, CheckCameraCanViewBound);
  ctrl->SetStopDistance(OffsetOfDesAndMaster);
  ctrl->StartMoveFunc = [this](PlayerMoveController* c, Vector3 p, GameObject* t) { OnStartMoveFunc(c, p, t); };
  ctrl->StopMoveFunc = [this](PlayerMoveController* c, Vector3 p, GameObject* t) { OnStopMoveFunc(c, p, t); };
  ctrl->EnterAreaFunc = [this](engine::Collider* c) { OnEnterAreaFunc(c); };
  ctrl->ExitAreaFunc = [this](engine::Collider* c) { OnExitAreaFunc(c); };
  // From here on the player can be found by id; the own-player queries use this map too.
  m_AllPlayerMoveCtrlDic[userId] = ctrl;
  ctrl->IsCanJoyStickUntilAutoGoto = IsCanJoyStickUntilAutoGoto;
  // When only the model changes, the town's sounds are already running and are not started again.
  if (!reCreate) PlayAllSoundInConfig();
  // The joystick stays off until SetCanUseJoyStick turns it on.
  ctrl->IsJoyStickMode = false;
}

void GameTownSceneControl::ReCreateOwnPlayer(const std::string& model, int scalePercent, int userId,
                                             const std::string& displayName, bool hide, bool needShadow, int hpOffset) {
  Vector3 pos;
  // The position must be read now, as CreateOwnPlayer removes the old player when the id stays the
  // same. With no own player there is nothing to replace.
  if (!GetOnePlayerPos(m_OwnPlayerID, pos)) return;
  CreateOwnPlayer(model, scalePercent, userId, displayName, pos, true, needShadow, hpOffset);
  // The surviving pet still follows the old node and must be pointed at the new one.
  ResetPetTarget(userId, false);
  // Visibility is applied last because it acts on the new controller.
  SetOwnPlayerShowState(!hide);
}

void GameTownSceneControl::CreatePet(const std::string& model, int scalePercent, int userId, Vector3 bornPos,
                                     bool needShadow) {
  RemoveOnePet(userId);
  // Decides the parent node and whether the pet gets its target below, so the own player's id must
  // be set before the own pet is created.
  bool own = userId == m_OwnPlayerID;
  engine::Ref<GameTownSceneControl> self(this);
  DollControl* doll = AddModelDollAsync(model, scalePercent, "Pet_" + std::to_string(userId),
                                        own ? m_OwnHeroRoot.Get() : m_OtherHeroRoot.Get(), bornPos, DollTypeEnum::Pet,
                                        true, false, false, [self, userId, needShadow](DollControl* d) {
                                          GameTownSceneControl* town = self.Get();
                                          if (!town) return;
                                          if (town->m_OnLoadModelOkFunc)
                                            town->m_OnLoadModelOkFunc(userId, static_cast<int>(LoadModelType::Pet));
                                          if (userId == town->m_OwnPlayerID) town->m_OwnPetNeedShadow = needShadow;
                                          // The town may have been hidden while the model loaded;
                                          // without this the pet would pop up in a hidden scene.
                                          if (d && !town->m_GameTownObjShowState) d->SetModelActive(false);
                                        });
  if (!doll) return;
  GameObject& node = doll->GetGameObject();
  // Multiplies the scale the node already has, where players get theirs set outright: 1 becomes
  // 1.4.
  node.GetTransform().SetLocalScale(node.GetTransform().LocalScale() * 1.4f);

  // The owner must be shown first: the pet takes its direction from it and is placed behind it.
  PlayerMoveController* owner = FindPlayer(userId);
  if (!owner) return;
  Vector3 forward = owner->GetTransform().Forward();
  Vector3 place;
  // The return value can be ignored, because even a failed search leaves its last candidate in
  // place.
  RandomPetPoint(bornPos, forward, place);
  if (glm::length(forward) > 1e-5f) node.GetTransform().SetRotation(engine::math::LookRotation(forward));
  if (engine::NavMeshAgent* agent = doll->NavAgent()) agent->Warp(place);

  bool added = false;
  PlayerMoveController* ctrl = WalkerOn(node, added);
  if (!ctrl->PlayerDoll()) ctrl->Init();
  if (!ctrl->PlayerDoll()) engine::LogError("petMoveCtrl.PlayerDoll[{}] is null", userId);
  // Pets carry no player id of their own; the owner's id is the key in the map.
  ctrl->PlayerID = 0;
  ctrl->SetPlayerSpeed(PlayerMoveSpeed, PlayerMoveAcceleration);
  ctrl->SetStopDistance(OffsetOfPetAndMaster);
  // The own pet gets no target here. ResetPetTarget with clear set to false gives it one, as
  // ReCreatePet does.
  if (!own) ctrl->SetPetTarget(NodeOf(owner));
  m_PetMoveCtrlDic[userId] = ctrl;
}

bool GameTownSceneControl::RandomPetPoint(Vector3 centre, Vector3 playerDir, Vector3& result) {
  Vector3 back = -Normalized(playerDir);
  // Turns the backward direction by -90 to 89 whole degrees, which keeps the pet in the half
  // circle behind its owner. Facing (0, 0, 1) with angle 0, the candidate is the centre moved by
  // OffsetOfPetAndMaster along (0, 0, -1). A zero direction gives the centre itself.
  int angle = RandomInt(-90, 90);
  for (int attempt = 0;; ++attempt) {
    result =
        centre + (engine::math::AngleAxis(static_cast<float>(angle), Vector3(0, 1, 0)) * back) * OffsetOfPetAndMaster;
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(result, hit, 1.f, engine::NavMesh::AllAreas)) {
      result = hit.position;
      return true;
    }
    // Attempts count from 0, so this is the thirtieth failure. The result then still holds the
    // last candidate, which is not on the mesh.
    if (attempt == 29) return false;
    angle = RandomInt(-90, 90);
  }
}

void GameTownSceneControl::ReCreatePet(const std::string& model, int scalePercent, int userId, bool needShadow) {
  Vector3 pos;
  if (!GetPetPos(m_OwnPlayerID, pos)) return;
  CreatePet(model, scalePercent, userId, pos, needShadow);
  // Needed for the own pet, which CreatePet leaves without a target.
  ResetPetTarget(userId, false);
}

void GameTownSceneControl::ResetPetTarget(int userId, bool clear) {
  PlayerMoveController* pet = FindPet(userId);
  PlayerMoveController* player = FindPlayer(userId);
  // Both must be shown, even when the target is only being cleared.
  if (!pet || !player) return;
  pet->SetPetTarget(clear ? nullptr : NodeOf(player));
}

void GameTownSceneControl::CreateOtherPlayer(const std::string& model, int scalePercent, int userId,
                                             const std::string& displayName, Vector3 bornPos, bool reCreate, bool robot,
                                             int hpOffset) {
  if (FindPlayer(userId)) {
    // The pet is kept only when the player is being recreated.
    RemoveOnePlayer(userId, !reCreate);
    if (FindPlayer(userId)) return;
  }
  engine::Ref<GameTownSceneControl> self(this);
  DollControl* doll =
      AddModelDollAsync(model, scalePercent, "OtherPlayer_" + std::to_string(userId), m_OtherHeroRoot.Get(), bornPos,
                        DollTypeEnum::OtherPlayer, true, false, true, [self, userId](DollControl* d) {
                          GameTownSceneControl* town = self.Get();
                          if (!town) return;
                          if (town->m_OnLoadModelOkFunc)
                            town->m_OnLoadModelOkFunc(userId, static_cast<int>(LoadModelType::OtherPlayer));
                          // Applies a hide that came while the model was loading, when there was
                          // no model yet to switch off.
                          if (d && !town->m_GameTownObjShowState) d->SetModelActive(false);
                        });
  if (!doll) return;
  GameObject& node = doll->GetGameObject();
  node.GetTransform().SetLocalScale(Vector3(scalePercent / 100.f));
  // Faces a random whole degree from 0 to 359.
  doll->SetBornPos(bornPos, static_cast<float>(RandomInt(0, 360)));
  doll->HPOffsetY = hpOffset;

  bool added = false;
  PlayerMoveController* ctrl = WalkerOn(node, added);
  if (!ctrl->PlayerDoll()) ctrl->Init();
  if (!ctrl->PlayerDoll()) engine::LogError("PlayerDoll[{}] is null", userId);
  ctrl->PlayerID = userId;
  ctrl->SetPlayerSpeed(PlayerMoveSpeed, PlayerMoveAcceleration);
  if (robot) {
    // The timer holds a weak reference, so a firing after the robot is gone does nothing. The
    // interval is drawn once per robot, which keeps a crowd from setting off together.
    engine::Ref<PlayerMoveController> walker(ctrl);
    SetCDTimeCallback(RandomFloat(5.f, 10.f), [this, walker] { GotoRandomTarget(walker); });
  }
  ctrl->SetPlayerName(displayName, true, CheckCameraCanViewLength, CheckCameraCanViewBound);
  m_AllPlayerMoveCtrlDic[userId] = ctrl;
}

void GameTownSceneControl::GotoRandomTarget(const engine::Ref<PlayerMoveController>& walker) {
  PlayerMoveController* ctrl = walker.Get();
  if (!ctrl) return;
  // Picks from PF_Arena up to, but not including, PF_AwakeWay. The values between them must stay
  // walkable places, so the order of the enum matters here.
  int e = RandomInt(static_cast<int>(SceneObjEnum::PF_Arena), static_cast<int>(SceneObjEnum::PF_AwakeWay));
  Vector3 centre;
  // A place this scene lacks costs the robot one turn; it tries again at the next firing.
  if (!GetSceneObjPos(static_cast<SceneObjEnum>(e), centre)) return;
  Vector3 point;
  RandomPoint(centre, point);
  bool inStopRange = false;
  ctrl->GotoTarget(point, true, inStopRange);
}

bool GameTownSceneControl::RandomPoint(Vector3 centre, float radius, Vector3& result) {
  for (int attempt = 0; attempt < 30; ++attempt) {
    engine::NavMeshHit hit;
    // Each try takes a point in the ball around the centre and accepts mesh within 1 unit of it.
    // After 30 misses the centre is used as it is, which is why the method returns true either
    // way.
    if (engine::NavMesh::SamplePosition(centre + RandomInsideUnitSphere() * radius, hit, 1.f,
                                        engine::NavMesh::AllAreas)) {
      result = hit.position;
      return true;
    }
  }
  result = centre;
  return true;
}

void GameTownSceneControl::CreateNPC(const std::string& model, int scalePercent, int npcId,
                                     const std::string& displayName, int hpOffset) {
  RemoveOneNpc(npcId);
  if (FindNpc(npcId)) return;
  // NPC names sit in the enum 20 places above their ids: NPC 3 takes the name of value 23. Moving
  // entries of the enum breaks this link.
  std::string nodeName = SceneObjEnumName(static_cast<SceneObjEnum>(npcId + 20));
  GameObject* root = m_SceneObjsRoot.Get();
  // The stand gives the NPC its place, for example Npc_root/Npc_3 for id 3. Without a stand no NPC
  // appears, though an earlier one under the id has been removed by then.
  GameObject* stand = root ? root->FindChild("Npc_root/Npc_" + std::to_string(npcId)) : nullptr;
  if (!stand) return;
  engine::Ref<GameTownSceneControl> self(this);
  const engine::Transform& standPose = stand->GetTransform();
  DollControl* doll = AddModelDollAsync(model, scalePercent, nodeName, stand, standPose.Position(), DollTypeEnum::Npc,
                                        false, false, true, [self, npcId](DollControl* d) {
                                          GameTownSceneControl* town = self.Get();
                                          if (!town) return;
                                          if (town->m_OnLoadModelOkFunc)
                                            town->m_OnLoadModelOkFunc(npcId, static_cast<int>(LoadModelType::Npc));
                                          if (d && !town->m_GameTownObjShowState) d->SetModelActive(false);
                                        });
  if (!doll) return;
  engine::Transform& t = doll->GetGameObject().GetTransform();
  t.SetLocalPosition(Vector3(0.f));
  t.SetPosition(standPose.Position());
  t.SetLocalRotation(standPose.LocalRotation());
  // The stand sets the node's scale; the percent value goes only into the doll's creation.
  t.SetLocalScale(standPose.LocalScale());
  doll->HPOffsetY = hpOffset;

  bool added = false;
  PlayerMoveController* ctrl = WalkerOn(doll->GetGameObject(), added);
  if (added) ctrl->Init();
  ctrl->PlayerID = npcId;
  // An empty name leaves the NPC without a label.
  if (!displayName.empty()) ctrl->SetPlayerName(displayName, true, CheckCameraCanViewLength, CheckCameraCanViewBound);
  m_AllNpcMoveCtrlDic[npcId] = ctrl;
}

void GameTownSceneControl::LetNPCPlayAni(int npcId, AnimType anim) {
  PlayerMoveController* ctrl = FindNpc(npcId);
  DollControl* doll = ctrl ? ctrl->PlayerDoll() : nullptr;
  OrvoActorCtrl* actor = doll ? doll->ActorCtrl() : nullptr;
  if (!actor) return;
  actor->PlayAnim(anim, 0.12f);
  AnimationCtrl* control = actor->AnimCtrl();
  // SPE_IDLE is left running; other animations are followed by a return to IDLE.
  if (!control || anim == AnimType::SPE_IDLE) return;
  // The NPC may be removed before the animation ends, so the delayed step must not hold a plain
  // pointer.
  engine::Ref<OrvoActorCtrl> held(actor);
  // Waits for the length of the animation itself, then stops it and fades to IDLE over 0.12.
  SetDelayTimeCallback(control->GetAnimLength(anim), [held, anim] {
    OrvoActorCtrl* a = held.Get();
    if (!a) return;
    if (AnimationCtrl* c = a->AnimCtrl()) c->Stop(anim);
    a->PlayAnim(AnimType::IDLE, 0.12f);
  });
}

void GameTownSceneControl::RemoveOnePlayer(int userId, bool removePet) {
  PlayerMoveController* ctrl = FindPlayer(userId);
  if (!ctrl) return;
  // Copied first, since the release comes before the removal that needs the name.
  std::string name = ctrl->Name();
  ctrl->Release(true);
  RemoveModelDoll(name, false, true);
  m_AllPlayerMoveCtrlDic.erase(userId);
  // Left out on a recreate, so the pet's entry stays and can be given the new player as its
  // target.
  if (removePet) RemoveOnePet(userId);
}

void GameTownSceneControl::RemoveOnePet(int userId) {
  PlayerMoveController* ctrl = FindPet(userId);
  if (!ctrl) return;
  std::string name = ctrl->Name();
  ctrl->Release(true);
  RemoveModelDoll(name, false, true);
  m_PetMoveCtrlDic.erase(userId);
}

void GameTownSceneControl::RemoveOneNpc(int npcId) {
  PlayerMoveController* ctrl = FindNpc(npcId);
  if (!ctrl) return;
  RemoveModelDoll(ctrl->Name(), false, true);
  m_AllNpcMoveCtrlDic.erase(npcId);
}

void GameTownSceneControl::RemoveAllNpc() {
  // Iterates over a copy, so changes to the map during removal cannot break the loop.
  auto npcs = m_AllNpcMoveCtrlDic;
  for (const auto& [id, walker] : npcs)
    if (PlayerMoveController* ctrl = walker.Get(); ctrl && ctrl->PlayerDoll())
      RemoveModelDoll(ctrl->Name(), false, true);
  m_AllNpcMoveCtrlDic.clear();
}

void GameTownSceneControl::RemoveAllPlayer() {
  auto players = m_AllPlayerMoveCtrlDic;
  for (const auto& [id, walker] : players) {
    if (PlayerMoveController* ctrl = walker.Get()) {
      std::string name = ctrl->Name();
      ctrl->Release(false);
      RemoveModelDoll(name, false, true);
    }
    // Pets share their owner's id, so each goes in the same pass as its player.
    if (PlayerMoveController* pet = FindPet(id)) {
      std::string name = pet->Name();
      pet->Release(false);
      RemoveModelDoll(name, false, true);
    }
  }
  m_AllPlayerMoveCtrlDic.clear();
  m_PetMoveCtrlDic.clear();
  // The own player also has a reference outside the maps, which has to be cleared with them.
  m_OwnPlayerMoveCtrl = nullptr;
}

// --- walking

bool GameTownSceneControl::OnePlayerGoto(int userId, Vector3 pos) {
  PlayerMoveController* ctrl = FindPlayer(userId);
  bool inStopRange = false;
  // An id that is not shown gives false without starting a walk.
  return ctrl && ctrl->GotoTarget(pos, true, inStopRange);
}

bool GameTownSceneControl::OwnPlayerGoto(Vector3 pos) { return OnePlayerGoto(m_OwnPlayerID, pos); }

bool GameTownSceneControl::OnePlayerGotoObj(int userId, GameObject* obj) {
  PlayerMoveController* ctrl = FindPlayer(userId);
  bool inStopRange = false;
  return ctrl && ctrl->GotoTargetObj(obj, true, inStopRange);
}

bool GameTownSceneControl::OwnPlayerGotoObj(GameObject* obj) { return OnePlayerGotoObj(m_OwnPlayerID, obj); }

void GameTownSceneControl::SetOwnPlayerTargetObj(GameObject* obj) {
  if (PlayerMoveController* ctrl = FindPlayer(m_OwnPlayerID)) ctrl->SetTagetObj(obj);
}

void GameTownSceneControl::StopOwnPlayerWalk() {
  PlayerMoveController* ctrl = m_OwnPlayerMoveCtrl.Get();
  if (!ctrl) return;
  // The target is dropped before the walk is stopped, and the ground mark goes last, so no part of
  // the old order remains.
  SetOwnPlayerTargetObj(nullptr);
  ctrl->StopWalk();
  DeleteGroundEffect();
}

void GameTownSceneControl::SetCanUseJoyStick(bool on) {
  if (PlayerMoveController* ctrl = m_OwnPlayerMoveCtrl.Get()) ctrl->IsJoyStickMode = on;
}

void GameTownSceneControl::SetOwnPlayerCanRunState(bool canRun) {
  // The controller's flag has the opposite sense: being able to run means the joystick is not
  // stopped.
  if (PlayerMoveController* ctrl = m_OwnPlayerMoveCtrl.Get()) ctrl->IsJoyStickStop = !canRun;
}

void GameTownSceneControl::SyncOwnDestination() {
  PlayerMoveController* ctrl = m_OwnPlayerMoveCtrl.Get();
  DollControl* doll = ctrl ? ctrl->PlayerDoll() : nullptr;
  engine::NavMeshAgent* agent = doll ? doll->NavAgent() : nullptr;
  if (!agent) return;
  Vector3 d = agent->destination();
  Vector3 change = d - m_vLastSyncTargetPos;
  // Compares squared lengths, so only a destination that moved by at least 0.00001 units is passed
  // on. A shift of 0.001 gives 0.000001 and is sent; a resting player sends nothing.
  if (glm::dot(change, change) < 1e-10f) return;
  SyncOwnPlayerPos(d);
  // Remembered so that the next firing with the same destination stays quiet.
  m_vLastSyncTargetPos = d;
}

// --- names, words, visibility

void GameTownSceneControl::SetOnePlayerHeadWord(int userId, const std::string& word, float hideTime, bool faceCamera) {
  if (PlayerMoveController* ctrl = FindPlayer(userId))
    ctrl->SetPlayerHeadWord(word, hideTime, faceCamera, false, CheckCameraCanViewLength, CheckCameraCanViewBound);
}

void GameTownSceneControl::SetOwnHeadWord(const std::string& word, float hideTime, bool faceCamera) {
  SetOnePlayerHeadWord(m_OwnPlayerID, word, hideTime, faceCamera);
}

void GameTownSceneControl::SetOneNPCHeadWord(int npcId, const std::string& word, float hideTime, bool faceCamera) {
  if (PlayerMoveController* ctrl = FindNpc(npcId))
    ctrl->SetPlayerHeadWord(word, hideTime, faceCamera, true, CheckCameraCanViewLength, CheckCameraCanViewBound);
}

void GameTownSceneControl::ModifyPlayerNickName(int userId, const std::string& displayName) {
  if (PlayerMoveController* ctrl = FindPlayer(userId))
    ctrl->SetPlayerName(displayName, true, CheckCameraCanViewLength, CheckCameraCanViewBound);
}

void GameTownSceneControl::SetCanHideObjShowState(bool show, bool skipSceneObjs, bool canClick) {
  // Remembered for models still loading: they cannot be switched off below, so their load
  // callbacks read this value. The own player's callback does not use it.
  m_GameTownObjShowState = show;
  if (!skipSceneObjs)
    for (const auto& obj : m_CabHideSceneRoot)
      if (GameObject* o = obj.Get()) o->SetActive(show);
  // Clicking is set apart from visibility, so a visible town can be locked and a hidden one can
  // stay clickable.
  CanClick = canClick;
  BubbleInfo::SetUICanvas3DObjShow(show);
  SetAllDollShowState(show);
}

void GameTownSceneControl::SetAllDollShowState(bool show) {
  for (const auto* map : {&m_AllPlayerMoveCtrlDic, &m_PetMoveCtrlDic, &m_AllNpcMoveCtrlDic}) {
    for (const auto& [id, walker] : *map) {
      PlayerMoveController* ctrl = walker.Get();
      DollControl* doll = ctrl ? ctrl->PlayerDoll() : nullptr;
      // Only the model is switched; node and controller stay active.
      if (doll) doll->SetModelActive(show);
    }
  }
}

void GameTownSceneControl::SetNpcShowState(int npcId, bool show) {
  PlayerMoveController* ctrl = FindNpc(npcId);
  DollControl* doll = ctrl ? ctrl->PlayerDoll() : nullptr;
  if (doll) doll->SetModelActive(show);
}

void GameTownSceneControl::SetOwnPlayerShowState(bool show) {
  if (PlayerMoveController* ctrl = m_OwnPlayerMoveCtrl.Get()) ctrl->SetShowState(show);
}

void GameTownSceneControl::ResetModelShadowCaster() {
  // The list is cleared and rebuilt for the own player and the own pet, each only when its shadow
  // is wanted and its model is loaded.
  ShadowProjector::RemoveAllShadowCasterList();
  if (GameObject* model = GetOwnPlayerObj(); model && m_OwnPlayerNeedShadow)
    ShadowProjector::AddShadowCasterList(model, true, true);
  PlayerMoveController* pet = FindPet(m_OwnPlayerID);
  DollControl* petDoll = pet ? pet->PlayerDoll() : nullptr;
  if (m_OwnPetNeedShadow && petDoll && petDoll->ModelObj())
    ShadowProjector::AddShadowCasterList(petDoll->ModelObj(), true, true);
}

void GameTownSceneControl::CreateGroundEffect(Vector3 pos) {
  // There is one mark at a time; a new one replaces the last.
  DeleteGroundEffect();
  m_GroundEffect = ActorEffects::Get().PlayEffectOnPosition("Ui_Arrow_02", pos.x, pos.y, pos.z, 0.f);
}

void GameTownSceneControl::DeleteGroundEffect() {
  if (GameBase::PoolCtrl* effect = m_GroundEffect.Get()) effect->Release();
  // Dropping the reference makes a second call do nothing.
  m_GroundEffect = nullptr;
}

// --- queries

PlayerMoveController* GameTownSceneControl::FindPlayer(int userId) const {
  return Lookup(m_AllPlayerMoveCtrlDic, userId);
}
PlayerMoveController* GameTownSceneControl::FindPet(int userId) const { return Lookup(m_PetMoveCtrlDic, userId); }
PlayerMoveController* GameTownSceneControl::FindNpc(int npcId) const { return Lookup(m_AllNpcMoveCtrlDic, npcId); }

bool GameTownSceneControl::NodePos(const PlayerMoveController* ctrl, Vector3& pos) {
  // Without a controller the position is zero and the answer false.
  pos = ctrl ? ctrl->GetTransform().Position() : Vector3(0.f);
  return ctrl != nullptr;
}

bool GameTownSceneControl::GetOnePlayerPos(int userId, Vector3& pos) const { return NodePos(FindPlayer(userId), pos); }
bool GameTownSceneControl::GetOwnPlayerPos(Vector3& pos) const { return GetOnePlayerPos(m_OwnPlayerID, pos); }
bool GameTownSceneControl::GetPetPos(int userId, Vector3& pos) const { return NodePos(FindPet(userId), pos); }
bool GameTownSceneControl::GetOwnPetPos(Vector3& pos) const { return GetPetPos(m_OwnPlayerID, pos); }

GameObject* GameTownSceneControl::GetPetObj(int userId) const { return NodeOf(FindPet(userId)); }

GameObject* GameTownSceneControl::GetOwnPlayerObj() const {
  // Gives the loaded model, which is null until loading ends. OwnPlayerObj gives the node that
  // carries it and exists earlier.
  DollControl* doll = OwnPlayerDC();
  return doll ? doll->ModelObj() : nullptr;
}

GameObject* GameTownSceneControl::OwnPlayerObj() const { return NodeOf(FindPlayer(m_OwnPlayerID)); }
GameObject* GameTownSceneControl::OwnPetObj() const { return NodeOf(FindPet(m_OwnPlayerID)); }

DollControl* GameTownSceneControl::OwnPlayerDC() const {
  PlayerMoveController* ctrl = FindPlayer(m_OwnPlayerID);
  return ctrl ? ctrl->PlayerDoll() : nullptr;
}

Vector3 GameTownSceneControl::WorldToScreenPoint(Vector3 pos) const {
  engine::Camera* camera = engine::Camera::main();
  // Gives the zero vector while there is no main camera.
  return camera ? camera->WorldToScreenPoint(pos) : Vector3(0.f);
}

// --- holograms

void GameTownSceneControl::AddHologramMaterial(GameObject* statue) {
  // Nothing is added while no hologram material is set.
  if (hologramMat) GameTownShaderControl::AppendToBodies(statue, hologramMat);
}

void GameTownSceneControl::RemoveHologramMaterial(GameObject* statue) {
  // Removal goes by this fixed name and not by hologramMat, so the material has to carry the name
  // for this call to undo AddHologramMaterial.
  GameTownShaderControl::RemoveFromBodies(statue, "MAT_Town_01");
}
