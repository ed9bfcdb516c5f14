/*
 * Puts the own player, the pet and the numbered event nodes on the stage and turns script calls
 * into orders for them. A walker is a doll made through SceneDollBase with a PlayerMoveController
 * on the same object; the stage keeps the controllers and reaches doll, model and actor through
 * them, getting null when a link is absent. A model may finish loading after its doll exists, so
 * work on it sits in load callbacks. News travels back through the controllers' area and stop
 * callbacks to the script functions. CreateOwnPlayer has to succeed before CreatePet can, and
 * disabling the stage drops the walkers until the scripts create them again.
 */
#include "maps/AdventureLevelCtrl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/world/Navigation.h"
#include "engine/script/VectorValues.h"
#include "frame/Util.h"
#include "scene/OrvoActorCtrl.h"
#include "scene/ShadowProjector.h"

#include <cmath>

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr const char* kOwnPlayerName = "OwnPlayer";
// Shared by the point searches and the NPC walk. The walk calls RandomPoint inside its own loop,
// so one LetNpcRandomWalk can sample the mesh up to 30 x 30 = 900 times.
constexpr int kPointTries = 30;
constexpr float kFadeTime = 0.12f;
constexpr float kBornYaw = 90.f;
constexpr float kNodeStopDistance = 1.5f;
constexpr float kWalkMinStep = 2.f;

// The name is the key under which LoadNode registers a doll and RemoveNode and NodeDie take it
// away, so the three must build it the same way: position 7 gives "Node_7".
std::string NodeName(int pos) { return "Node_" + std::to_string(pos); }

// Script scales are percentages applied equally to the three axes: 150 becomes 1.5.
Vector3 ScaleOf(int percent) { return Vector3(static_cast<float>(percent) / 100.f); }

// Reuses a controller already on the node, so a doll never gets a second one from here.
PlayerMoveController* GetOrAddMoveCtrl(GameObject& node) {
  auto* ctrl = node.GetComponent<PlayerMoveController>();
  return ctrl ? ctrl : node.AddComponent<PlayerMoveController>();
}

// Turns `who` about the up axis to face `target`.
void Face(DollControl* who, DollControl* target) {
  if (!who || !target || !who->DollObj() || !target->DollObj()) return;
  engine::Transform& t = who->DollObj()->GetTransform();
  Vector3 to = target->DollObj()->GetTransform().Position() - t.Position();
  // Dropping the height difference keeps the doll upright when the two stand at different heights.
  to.y = 0;
  // Normalizing a zero vector would give an invalid rotation, so dolls standing on the same spot
  // keep their facing.
  if (glm::length(to) < 1e-6f) return;
  t.SetRotation(engine::math::LookRotation(glm::normalize(to)));
  who->UpdateModelPos();
}

}  // namespace

// Seeded differently on each run; SeedRandom replaces the seed when a repeatable sequence is
// wanted.
AdventureLevelCtrl::AdventureLevelCtrl() : m_Random(std::random_device{}()) {}

AdventureLevelCtrl::~AdventureLevelCtrl() { RemoveInput(); }

// Null both when there is no controller and when the controller has no doll, so callers need one
// test only.
DollControl* AdventureLevelCtrl::OwnDoll() const {
  PlayerMoveController* ctrl = m_OwnPlayerMoveCtrl.Get();
  return ctrl ? ctrl->PlayerDoll() : nullptr;
}

DollControl* AdventureLevelCtrl::PetDoll() const {
  PlayerMoveController* ctrl = m_OwnPetMoveCtrl.Get();
  return ctrl ? ctrl->PlayerDoll() : nullptr;
}

PlayerMoveController* AdventureLevelCtrl::NodeMoveCtrl(int pos) const {
  auto it = m_MonsterMoveCtrlDic.find(pos);
  return it == m_MonsterMoveCtrlDic.end() ? nullptr : it->second.Get();
}

DollControl* AdventureLevelCtrl::NodeDoll(int pos) const {
  PlayerMoveController* ctrl = NodeMoveCtrl(pos);
  return ctrl ? ctrl->PlayerDoll() : nullptr;
}

// --- own player and pet

void AdventureLevelCtrl::CreateOwnPlayer(const std::string& modelName, int modelScale, int64_t userId,
                                         const std::string& /*name*/, const Vector3& bornPos, float /*range*/,
                                         bool /*reCreate*/, bool shadow) {
  // Has to come before the new request: old and new doll share one fixed name.
  ReleaseMover(m_OwnPlayerMoveCtrl);
  // The callbacks hold a reference instead of a raw pointer, because loading may end after the
  // stage is gone; they then return without doing anything.
  engine::Ref<AdventureLevelCtrl> self(this);
  DollControl* doll = AddModelDollAsync(modelName, modelScale, kOwnPlayerName, PlayerRoot.Get(), bornPos,
                                        DollTypeEnum::Player, true, false, false, [self, shadow](DollControl* loaded) {
                                          AdventureLevelCtrl* stage = self.Get();
                                          if (!stage || !loaded || !loaded->ModelObj()) return;
                                          stage->PlayerModelObj = loaded->ModelObj();
                                          // Walk speed is set on the actor of the loaded model, so
                                          // a later change of PlayerMoveAniSpeed shows only after
                                          // the next load.
                                          if (OrvoActorCtrl* actor = loaded->ActorCtrl())
                                            if (AnimationCtrl* anim = actor->AnimCtrl())
                                              anim->SetAnimSpeed(AnimType::WALK, stage->PlayerMoveAniSpeed);
                                          if (shadow)
                                            ShadowProjector::AddShadowCasterList(loaded->ModelObj(), true, true);
                                        });
  // ReleaseMover has already cleared the controller, so without a doll the stage is left with no
  // own player and CreatePet returns false.
  if (!doll) return;
  GameObject& node = doll->GetGameObject();
  PlayerMoveObj = &node;
  node.GetTransform().SetLocalScale(ScaleOf(modelScale));
  doll->SetBornPos(bornPos, kBornYaw);
  PlayerMoveController* ctrl = GetOrAddMoveCtrl(node);
  ctrl->PlayerDoll();
  SetUpOwnController(*ctrl, userId);
  m_OwnPlayerMoveCtrl = ctrl;
}

// A released walking controller cannot take a doll again: its doll goes too, so the next request makes a new
// doll with a new controller instead of handing back the old one.
void AdventureLevelCtrl::ReleaseMover(engine::Ref<PlayerMoveController>& mover) {
  if (PlayerMoveController* old = mover.Get()) {
    old->Release(false);
    RemoveModelDoll(old->GetGameObject().Name(), false, true);
  }
  mover = nullptr;
}

void AdventureLevelCtrl::SetUpOwnController(PlayerMoveController& ctrl, int64_t userId) {
  ctrl.PlayerID = static_cast<int>(userId);
  ctrl.SetIsOwePlayer(true);
  // Speed, acceleration and step settings are handed over during creation, so scripts have to set
  // these fields before CreateOwnPlayer for them to count.
  ctrl.SetPlayerSpeed(PlayerMoveSpeed, PlayerMoveAcceleration);
  ctrl.SetPlayerMoveInfo(MoveIsUseTimeDelta, MoveDisPerFrame);
  ctrl.SetStopDistance(OffsetOfDesAndMaster);
  engine::Ref<AdventureLevelCtrl> self(this);
  // The area hooks lead to stage methods that look up the script functions at call time, so
  // SetEventRangeFunc works whether it is called before or after the player is created.
  ctrl.EnterAreaFunc = [self](engine::Collider* c) {
    if (AdventureLevelCtrl* s = self.Get()) s->OnEnterArea(c);
  };
  ctrl.ExitAreaFunc = [self](engine::Collider* c) {
    if (AdventureLevelCtrl* s = self.Get()) s->OnExitArea(c);
  };
  ctrl.StayAreaFunc = [self](engine::Collider* c, bool flag) {
    if (AdventureLevelCtrl* s = self.Get()) s->OnStayArea(c, flag);
  };
  ctrl.IsCanJoyStickUntilAutoGoto = IsCanJoyStickUntilAutoGoto;
  ctrl.IsJoyStickMode = true;
  ctrl.ForwardHalfAngle = NpcForwardHalfAngle;
}

bool AdventureLevelCtrl::CreatePet(const std::string& modelName, int modelScale, int64_t userId, const Vector3& bornPos,
                                   bool shadow) {
  PlayerMoveController* own = m_OwnPlayerMoveCtrl.Get();
  // Tested before ReleaseMover, so a refused call leaves an existing pet in place.
  if (!own) return false;
  ReleaseMover(m_OwnPetMoveCtrl);
  Vector3 forward = own->GetGameObject().GetTransform().Forward();
  Vector3 p = PetPoint(bornPos, forward);
  engine::Ref<AdventureLevelCtrl> self(this);
  DollControl* doll = AddModelDollAsync(modelName, modelScale, "Pet_" + std::to_string(userId), PlayerRoot.Get(), p,
                                        DollTypeEnum::Pet, true, false, false, [self, shadow](DollControl* loaded) {
                                          AdventureLevelCtrl* stage = self.Get();
                                          if (!stage || !loaded || !loaded->ModelObj()) return;
                                          stage->PlayerPetModelObj = loaded->ModelObj();
                                          if (shadow)
                                            ShadowProjector::AddShadowCasterList(loaded->ModelObj(), true, true);
                                        });
  // Still true: false is kept for a missing own player. The stage has no pet controller in this
  // case.
  if (!doll) return true;
  GameObject& node = doll->GetGameObject();
  PlayerPetMoveObj = &node;
  doll->SetBornPos(p, kBornYaw);
  // Must follow SetBornPos, which is given the fixed born yaw; the pet should end up facing the
  // same way as the player.
  node.GetTransform().SetRotation(engine::math::LookRotation(forward));
  node.GetTransform().SetLocalScale(ScaleOf(modelScale));
  PlayerMoveController* pet = GetOrAddMoveCtrl(node);
  if (!pet->PlayerDoll()) engine::LogError("petMoveCtrl.PlayerDoll[{}] is null", userId);
  pet->PlayerID = 0;
  pet->SetPlayerSpeed(PetMoveSpeed, PlayerMoveAcceleration);
  // PetPoint uses the same distance, so a pet is placed about as far from bornPos as it later
  // stops from its master.
  pet->SetStopDistance(OffsetOfPetAndMaster);
  pet->SetPlayerMoveInfo(PetMoveIsUseTimeDelta, PetMoveDisPerFrame);
  pet->IsJoyStickMode = IsPetUseJoystickMode;
  pet->SetIsOwePet(true);
  // The link is made in both directions: the pet gets the player as its target, and the player's
  // controller gets the pet's.
  pet->SetPetTarget(&own->GetGameObject());
  own->SetPetMoveCtrl(pet);
  m_OwnPetMoveCtrl = pet;
  return true;
}

void AdventureLevelCtrl::SetOwePlayerStopDistance(float distance) {
  PlayerMoveController* ctrl = m_OwnPlayerMoveCtrl.Get();
  DollControl* doll = OwnDoll();
  engine::NavMeshAgent* agent = doll ? doll->NavAgent() : nullptr;
  // Without an enabled agent neither the field nor the controller changes, so the two stay in
  // step.
  if (!ctrl || !agent || !agent->Enabled()) return;
  // Kept in the field as well, so an own player created later starts with this distance.
  OffsetOfDesAndMaster = distance;
  ctrl->SetStopDistance(distance);
}

void AdventureLevelCtrl::SetOwnPlayerCanRunState(bool canRun) {
  PlayerMoveController* ctrl = m_OwnPlayerMoveCtrl.Get();
  if (!ctrl) return;
  ctrl->IsJoyStickStop = !canRun;
  // Runs for both values of canRun, so the current animation is reset when running is allowed
  // again too.
  if (OrvoActorCtrl* actor = GetOwnActorCtrl()) actor->PlayAnim(AnimType::NONE);
}

bool AdventureLevelCtrl::SetCanUseJoyStick(bool on) {
  PlayerMoveController* ctrl = m_OwnPlayerMoveCtrl.Get();
  if (!ctrl) return false;
  ctrl->IsJoyStickMode = on;
  return true;
}

void AdventureLevelCtrl::LetOwnPlayerAutoGoTo(const Vector3& target, PlayerMoveController::MoveFunc onStop) {
  PlayerMoveController* ctrl = m_OwnPlayerMoveCtrl.Get();
  if (!ctrl) return;
  // Set before the walk is ordered, so it is in place however soon the walk ends. It replaces the
  // earlier stop callback, and an empty function removes it.
  ctrl->StopMoveFunc = std::move(onStop);
  bool inRange = false;
  ctrl->GotoTarget(target, false, inRange);
}

void AdventureLevelCtrl::StopOwnPlayerAutoGoTo() {
  PlayerMoveController* ctrl = m_OwnPlayerMoveCtrl.Get();
  DollControl* doll = OwnDoll();
  engine::NavMeshAgent* agent = doll ? doll->NavAgent() : nullptr;
  if (!ctrl || !agent) return;
  ctrl->StopMove();
  // Aiming the agent at the player's own position leaves it no remaining way to go; StopMove alone
  // deals only with the controller.
  agent->SetDestination(ctrl->GetGameObject().GetTransform().Position());
}

void AdventureLevelCtrl::OwnPlayerPlayAnim(AnimType type, float fade) {
  if (OrvoActorCtrl* actor = GetOwnActorCtrl()) actor->PlayAnim(type, fade);
}

bool AdventureLevelCtrl::SetOwnPlayerShowState(bool show, bool own, bool pet) {
  PlayerMoveController* player = m_OwnPlayerMoveCtrl.Get();
  if (own && player) player->SetShowState(show);
  if (!pet) return true;
  // Showing a pet needs the player as its target, while hiding clears the target and needs no
  // player. Without a player, show = true with pet = true gives false, but show = false still
  // hides the pet and gives true.
  if (show && !player) return false;
  if (PlayerMoveController* petCtrl = m_OwnPetMoveCtrl.Get()) {
    petCtrl->SetPetTarget(show ? &player->GetGameObject() : nullptr);
    petCtrl->SetShowState(show);
  }
  return true;
}

void AdventureLevelCtrl::SetOwnPlayerCustomPosRot(const Vector3& pos, const engine::Quaternion& rot,
                                                  bool disableNavAgent) {
  if (DollControl* doll = OwnDoll()) doll->SetPosRot(pos, rot, disableNavAgent);
}

OrvoActorCtrl* AdventureLevelCtrl::GetOwnActorCtrl() const {
  DollControl* doll = OwnDoll();
  return doll ? doll->ActorCtrl() : nullptr;
}

OrvoActorCtrl* AdventureLevelCtrl::GetOwnPetActorCtrl() const {
  DollControl* doll = PetDoll();
  return doll ? doll->ActorCtrl() : nullptr;
}

// --- event nodes

void AdventureLevelCtrl::LoadNode(const std::string& modelName, int modelScale, GameObject* anchor, int pos,
                                  bool /*show*/, bool canRun, NodeLoaded done) {
  // Clears the position first, so loading onto an occupied position replaces the node instead of
  // leaving its old doll behind without a map entry.
  RemoveNode(pos);
  Vector3 at = anchor ? anchor->GetTransform().Position() : Vector3(0.f);
  engine::Ref<GameObject> anchorRef(anchor);
  DollControl* doll = AddModelDollAsync(modelName, modelScale, NodeName(pos), EventRoot.Get(), at, DollTypeEnum::Npc,
                                        canRun, false, false, [pos, done](DollControl* loaded) {
                                          if (!done || !loaded) return;
                                          done(pos, loaded->ModelObj(), &loaded->GetGameObject());
                                        });
  if (!doll) return;
  // Without an anchor the node stands at the origin, unrotated and at unit scale. With one, its
  // scale multiplies the percentage: anchor scale 2 and modelScale 50 give 1.
  engine::Quaternion rot = anchor ? anchor->GetTransform().LocalRotation() : engine::math::Identity();
  Vector3 scale = anchor ? anchor->GetTransform().LocalScale() : Vector3(1.f);
  doll->SetPosRotScale(at, rot, scale * ScaleOf(modelScale));
  PlayerMoveController* ctrl = GetOrAddMoveCtrl(doll->GetGameObject());
  ctrl->PlayerDoll();
  ctrl->PlayerID = pos;
  ctrl->SetPlayerSpeed(NodeMoveSpeed, NodeMoveAcceleration);
  ctrl->SetStopDistance(kNodeStopDistance);
  // By default a node returns to idle when it stops; LetNodeStartMonsterEvent and LetNodeStopMove
  // change this.
  ctrl->StopMoveFunc = IdleReaction();
  m_MonsterMoveCtrlDic[pos] = ctrl;
}

void AdventureLevelCtrl::NodeChangeModel(const std::string& modelName, int modelScale, int pos, NodeLoaded done) {
  PlayerMoveController* ctrl = NodeMoveCtrl(pos);
  if (!ctrl) return;
  DollControl* doll = ctrl->PlayerDoll();
  if (!doll) {
    engine::LogError("NodeChangeModel Error:controll.PlayerDoll is null,NodePos:{}", pos);
    return;
  }
  // The controller and map entry stay as they are, so the node keeps its position number and stop
  // reaction while its doll is asked for another model.
  doll->TryReCreateDoll(modelName, modelScale, [pos, done](DollControl* loaded) {
    if (done && loaded) done(pos, loaded->ModelObj(), &loaded->GetGameObject());
  });
}

void AdventureLevelCtrl::RemoveNode(int pos) {
  auto it = m_MonsterMoveCtrlDic.find(pos);
  // An unknown position is accepted quietly, which lets LoadNode call this without checking.
  if (it == m_MonsterMoveCtrlDic.end()) return;
  RemoveModelDoll(NodeName(pos), true, true);
  if (PlayerMoveController* ctrl = it->second.Get()) ctrl->Release(false);
  m_MonsterMoveCtrlDic.erase(it);
}

void AdventureLevelCtrl::NodeDie(int pos, bool treasure, std::function<void(int)> done) {
  auto it = m_MonsterMoveCtrlDic.find(pos);
  if (it == m_MonsterMoveCtrlDic.end()) return;
  // Fetched before the removal because the doll is still needed afterwards for Die.
  // RemoveModelDoll gets false as its last argument here, where RemoveNode passes true.
  DollControl* doll = it->second ? it->second->PlayerDoll() : nullptr;
  RemoveModelDoll(NodeName(pos), true, false);
  if (doll) doll->Die(treasure);
  m_MonsterMoveCtrlDic.erase(it);
  // Called last, once the entry is gone, so the callback may load a new node at the same position.
  // For an unknown position it is not called.
  if (done) done(pos);
}

void AdventureLevelCtrl::SetNodeShowState(int pos, bool show) {
  if (PlayerMoveController* ctrl = NodeMoveCtrl(pos)) ctrl->SetShowState(show);
}

void AdventureLevelCtrl::SetAllNodeObjShowState(bool show, int excludedPos) {
  // The positions are copied first, so the map may change while nodes are shown or hidden; a node
  // gone by its turn is skipped.
  std::vector<int> positions;
  for (const auto& [pos, ctrl] : m_MonsterMoveCtrlDic) positions.push_back(pos);
  for (int pos : positions)
    if (pos != excludedPos) SetNodeShowState(pos, show);
}

void AdventureLevelCtrl::LetNodeStopMove(int pos) {
  // Takes away only the reaction to stopping and gives no order to a walk under way.
  // LetNodeCanMove puts the idle reaction back.
  if (PlayerMoveController* ctrl = NodeMoveCtrl(pos)) ctrl->StopMoveFunc = nullptr;
}

void AdventureLevelCtrl::LetNodeCanMove(int pos) {
  if (PlayerMoveController* ctrl = NodeMoveCtrl(pos)) ctrl->StopMoveFunc = IdleReaction();
}

void AdventureLevelCtrl::LetNodeStartMonsterEvent(int pos) {
  PlayerMoveController* ctrl = NodeMoveCtrl(pos);
  if (!ctrl) return;
  engine::Ref<AdventureLevelCtrl> self(this);
  // A controller holds one stop callback, so this replaces the idle reaction: when the node stops,
  // its collider goes to the script's enter function, as if the player had walked into its area.
  ctrl->StopMoveFunc = [self](PlayerMoveController* stopped, Vector3, GameObject*) {
    if (AdventureLevelCtrl* s = self.Get()) s->NodeMonsterEvent(stopped);
  };
}

// Makes the same report at once, without waiting for the node to stop.
void AdventureLevelCtrl::CallNodeStartMonsterEvent(int pos) { ReportModelCollider(NodeDoll(pos)); }

std::tuple<bool, bool> AdventureLevelCtrl::NodeMonsterMoveToPlayer(int pos) {
  PlayerMoveController* ctrl = NodeMoveCtrl(pos);
  if (!ctrl) {
    engine::LogError("NodeMonsterMoveToPlayer can't find {}", pos);
    return {false, false};
  }
  bool inRange = false;
  bool started = ctrl->GotoTargetObj(PlayerMoveObj.Get(), false, inRange);
  return {started, inRange};
}

void AdventureLevelCtrl::LetNpcRandomWalk(int pos, const Vector3& eventPos, float range) {
  PlayerMoveController* ctrl = NodeMoveCtrl(pos);
  if (!ctrl) return;
  for (int i = 0; i < kPointTries; ++i) {
    Vector3 target = std::get<1>(RandomPoint(eventPos, range));
    Vector3 here = ctrl->GetGameObject().GetTransform().Position();
    // The target must lie inside the event range and be more than 2 from the NPC. An NPC standing
    // on eventPos with range 2 can never meet both, so it stays put and no event is sent.
    if (!(glm::distance(target, eventPos) < range && glm::distance(target, here) > kWalkMinStep)) continue;
    bool inRange = false;
    // A refused walk costs one try and another point is drawn.
    if (!ctrl->GotoTarget(target, false, inRange)) continue;
    DollControl* doll = ctrl->PlayerDoll();
    // Scripts are told the destination held by the agent, and only once a walk was accepted.
    if (doll && doll->NavAgent())
      Lumbra::Util::CallMethodNoResults("EventManager", "OnGlobalEvent", std::string("AdventureNpcRandomWalkTargetPos"),
                                        pos, doll->NavAgent()->destination());
    return;
  }
}

void AdventureLevelCtrl::LetNpcFaceToPlayer(int pos) { Face(NodeDoll(pos), OwnDoll()); }

void AdventureLevelCtrl::LetPlayerFaceToNpc(int pos) { Face(OwnDoll(), NodeDoll(pos)); }

GameObject* AdventureLevelCtrl::GetNodeObj(int pos) const {
  DollControl* doll = NodeDoll(pos);
  return doll ? &doll->GetGameObject() : nullptr;
}

GameObject* AdventureLevelCtrl::GetNodeModelObj(int pos) const {
  DollControl* doll = NodeDoll(pos);
  return doll ? doll->ModelObj() : nullptr;
}

void AdventureLevelCtrl::SetNodeModelCustomPosRot(int pos, const Vector3& p, const engine::Quaternion& r,
                                                  bool disableNavAgent) {
  DollControl* doll = NodeDoll(pos);
  // Ignored until the model has loaded, so a script has to wait for the LoadNode callback before
  // placing it.
  if (doll && doll->ModelObj()) doll->SetPosRot(p, r, disableNavAgent);
}

OrvoActorCtrl* AdventureLevelCtrl::GetNodeActorCtrl(int pos) const {
  DollControl* doll = NodeDoll(pos);
  return doll ? doll->ActorCtrl() : nullptr;
}

// --- reactions

PlayerMoveController::MoveFunc AdventureLevelCtrl::IdleReaction() {
  engine::Ref<AdventureLevelCtrl> self(this);
  return [self](PlayerMoveController* stopped, Vector3, GameObject*) {
    if (AdventureLevelCtrl* s = self.Get()) s->NodeIdle(stopped);
  };
}

// Finds the node by its controller, so one already removed from the map gets no reaction. The draw
// runs from 0 to 19 and 0 to 9 play IDLE2 first, which is ten in twenty, or half the stops.
void AdventureLevelCtrl::NodeIdle(PlayerMoveController* stopped) {
  for (const auto& [pos, ref] : m_MonsterMoveCtrlDic) {
    if (ref.Get() != stopped || !stopped) continue;
    DollControl* doll = stopped->PlayerDoll();
    OrvoActorCtrl* actor = doll ? doll->ActorCtrl() : nullptr;
    if (!actor) return;
    // IDLE2 plays once on the upper layer, so it shows before the idle loop takes over.
    if (std::uniform_int_distribution<int>(0, 19)(m_Random) <= 9) actor->PlayAnim(AnimType::IDLE2, kFadeTime);
    actor->PlayAnim(AnimType::IDLE, kFadeTime);
    return;
  }
}

void AdventureLevelCtrl::NodeMonsterEvent(PlayerMoveController* stopped) {
  // Dolls are collected before reporting because the script function may add or remove nodes,
  // which would break a loop over the map.
  std::vector<DollControl*> dolls;
  for (const auto& [pos, ref] : m_MonsterMoveCtrlDic)
    if (stopped && ref.Get() == stopped) dolls.push_back(stopped->PlayerDoll());
  for (DollControl* doll : dolls) ReportModelCollider(doll);
}

void AdventureLevelCtrl::ReportModelCollider(DollControl* doll) {
  GameObject* model = doll ? doll->ModelObj() : nullptr;
  if (!model) return;
  auto* collider = model->GetComponentInChildren<engine::Collider>(true);
  // Passes the collider's object, the same kind of argument OnEnterArea gives, so one script
  // function serves both paths. A model without a collider reports nothing.
  if (m_kEventRangeEnterFunc && collider) m_kEventRangeEnterFunc(&collider->GetGameObject());
}

void AdventureLevelCtrl::OnEnterArea(engine::Collider* c) {
  if (m_kEventRangeEnterFunc && c) m_kEventRangeEnterFunc(&c->GetGameObject());
}

void AdventureLevelCtrl::OnExitArea(engine::Collider* c) {
  if (m_kEventRangeExitFunc && c) m_kEventRangeExitFunc(&c->GetGameObject());
}

void AdventureLevelCtrl::OnStayArea(engine::Collider* c, bool flag) {
  if (m_kEventRangeStayFunc && c) m_kEventRangeStayFunc(&c->GetGameObject(), flag);
}

// --- areas, timers, points

void AdventureLevelCtrl::SetEventRangeFunc(NodeAction enter, NodeAction exit, StayAction stay) {
  // The three functions are replaced together; an empty one silences its kind of report.
  m_kEventRangeEnterFunc = std::move(enter);
  m_kEventRangeExitFunc = std::move(exit);
  m_kEventRangeStayFunc = std::move(stay);
}

void AdventureLevelCtrl::DelayCallLuaFunction(float delay, Action done) {
  if (!done) return;
  // The timer advances in Update and ResetAll clears it, so a call still waiting when the stage is
  // disabled is dropped.
  m_TimeMgr.Wait(delay, [done] { done(); });
}

std::tuple<bool, Vector3> AdventureLevelCtrl::RandomPoint(const Vector3& center, float range) {
  std::uniform_real_distribution<float> unit(-1.f, 1.f);
  for (int i = 0; i < kPointTries; ++i) {
    float x, y;
    // Draws from the square until the point falls inside the unit circle, which spreads points
    // evenly over the disc: (0.9, 0.9) gives 1.62 and is redrawn, (0.6, 0.5) gives 0.61 and is
    // kept.
    do {
      x = unit(m_Random);
      y = unit(m_Random);
    } while (x * x + y * y > 1.f);
    // The range acts as a diameter, so points lie within half of it from the centre. With range
    // 10, the draw (0.6, 0.5) becomes an offset of (3, 0, 2.5).
    Vector3 candidate = center + Vector3(x, 0, y) * range / 2.f;
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(candidate, hit, 1.f, engine::NavMesh::AllAreas)) return {true, hit.position};
  }
  return {true, center};
}

Vector3 AdventureLevelCtrl::PetPoint(const Vector3& center, const Vector3& dir) {
  // A direction too short to normalize is treated as facing along +Z.
  Vector3 back = glm::length(dir) > 1e-6f ? -glm::normalize(dir) : Vector3(0, 0, -1);
  auto candidate = [&] {
    // Picks the side: 6 to 9 give a positive angle, four chances in nine, and 1 to 5 a negative
    // one.
    int side = std::uniform_int_distribution<int>(1, 9)(m_Random);
    int angle = side >= 6 ? std::uniform_int_distribution<int>(70, 89)(m_Random)
                          : std::uniform_int_distribution<int>(-90, -71)(m_Random);
    // Turning the backward direction by 70 to 90 degrees puts the pet almost level with the
    // player. At 80 degrees and distance 3 it stands about 2.95 to the side and 0.52 behind.
    return center + engine::math::AngleAxis(static_cast<float>(angle), Vector3(0, 1, 0)) * back * OffsetOfPetAndMaster;
  };
  for (int i = 0; i < kPointTries; ++i) {
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(candidate(), hit, 1.f, engine::NavMesh::AllAreas)) return hit.position;
  }
  // When no try finds the mesh, a fresh point is returned unsnapped, whereas RandomPoint falls
  // back to its centre.
  return candidate();
}

// --- lifecycle

void AdventureLevelCtrl::ResetAll() {
  // Controllers are released before ClearAllModeDoll, while the stage still has its dolls.
  if (PlayerMoveController* own = m_OwnPlayerMoveCtrl.Get()) own->Release(false);
  m_OwnPlayerMoveCtrl = nullptr;
  if (PlayerMoveController* pet = m_OwnPetMoveCtrl.Get()) pet->Release(false);
  m_OwnPetMoveCtrl = nullptr;
  ShadowProjector::RemoveAllShadowCasterList();
  // Moved to a local so that the member map is already empty while controllers are released; a
  // stop callback fired by Release then finds no node to act on. The clear is needed because a
  // moved-from map has no guaranteed content.
  auto nodes = std::move(m_MonsterMoveCtrlDic);
  m_MonsterMoveCtrlDic.clear();
  for (auto& [pos, ref] : nodes)
    if (PlayerMoveController* ctrl = ref.Get()) ctrl->Release(false);
  ClearAllModeDoll();
  m_TimeMgr.Clear();
  RemoveInput();
}

void AdventureLevelCtrl::OnEnable() { SetUpInput(); }

// Enabling again restores only the input, so scripts have to recreate player, pet and nodes.
void AdventureLevelCtrl::OnDisable() { ResetAll(); }

void AdventureLevelCtrl::Update() {
  // Done first, outside the callbacks of the recognizers being freed.
  m_RetiredRecognizers.clear();
  m_TimeMgr.OnUpdate(static_cast<float>(GetEngine().Time().deltaTime));
  SceneDollBase::Update();
  // Comes last, so the camera sees what timers and dolls changed in this step.
  FollowCamera();
}

void AdventureLevelCtrl::OnDestroy() {
  // Input removal also runs in ResetAll and the destructor, so it has to tolerate being called
  // again with nothing left to remove.
  RemoveInput();
  SceneDollBase::OnDestroy();
}
