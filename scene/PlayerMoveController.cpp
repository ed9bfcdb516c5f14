/*
 * Moves a player or pet on the navigation mesh and keeps its walk animation, footsteps, callbacks
 * and name bubbles in step. GotoTarget only gives the agent a destination; Update, run each frame,
 * compares the remaining distance with the stopping distance and from that starts or ends the
 * walk. For the own player JoystickUpdate comes first and, while the stick is held, takes the
 * whole frame and steps the agent directly. Speeds and distances are kept here and pushed to the
 * agent, which may be disabled when they are set. Trigger events are filtered and passed on as
 * area callbacks.
 */
#include "scene/PlayerMoveController.h"

#include "engine/core/Engine.h"
#include "engine/world/Physics.h"
#include "frame/ResourceManager.h"
#include "frame/Util.h"
#include "scene/ActorEffects.h"
#include "scene/OrvoActorCtrl.h"
#include "scene/VzInputManager.h"
#include "services/AudioManager.h"

#include <cmath>

namespace {

constexpr float kAgentHeight = 1.65f, kAgentRadius = 0.01f, kAgentAngularSpeed = 1000.f;
// Destinations are looked for this far around a point asked for.
constexpr float kSampleDistance = 10.f;

// Applied by Init, and again by PushAgentParameters for an agent that missed it.
void ApplyWalkShape(engine::NavMeshAgent& agent) {
  agent.height = kAgentHeight;
  agent.radius = kAgentRadius;
  agent.angularSpeed = kAgentAngularSpeed;
  agent.obstacleAvoidanceType = engine::ObstacleAvoidanceType::LowQualityObstacleAvoidance;
}

void Face(engine::Transform& t, const engine::Vector3& direction) {
  // A step of almost no length has no direction, and normalizing zero would give an invalid
  // rotation; the old facing then stays.
  if (glm::dot(direction, direction) > 1e-12f) t.SetRotation(engine::math::LookRotation(glm::normalize(direction)));
}

}  // namespace

engine::NavMeshAgent* PlayerMoveController::ActiveAgent() const {
  // A disabled agent counts as none. The setters still store their values, and PushAgentParameters
  // delivers them once it is enabled.
  engine::NavMeshAgent* agent = m_PlayerNavAgent.Get();
  return agent && agent->IsActiveAndEnabled() ? agent : nullptr;
}

DollControl* PlayerMoveController::PlayerDoll() {
  // Lets a caller ask for the doll before Init has run.
  if (!m_PlayerDoll) Init();
  return m_PlayerDoll.Get();
}

void PlayerMoveController::Init() {
  // Runs once and reads m_bIsOwePlayer for the agent's rotation and the capsule, so SetIsOwePlayer
  // belongs before it.
  if (m_isInit) return;
  m_PlayerDoll = GetGameObject().GetComponentInChildren<DollControl>(true);
  m_PlayerNavAgent = GetGameObject().GetComponent<engine::NavMeshAgent>();
  if (engine::NavMeshAgent* agent = ActiveAgent()) {
    ApplyWalkShape(*agent);
    agent->speed = m_MoveSpeed;
    agent->acceleration = m_MoveAcceleration;
    // The own player's turn is the controller's, not the agent's.
    if (m_bIsOwePlayer) agent->updateRotation = false;
  }
  // Needs the doll found above, whose model supplies the measurements.
  UpdateCapsuleCollider();
  m_isInit = true;
}

void PlayerMoveController::SetIsOwePlayer(bool own) {
  m_bIsOwePlayer = own;
  ClickAndStopImmediately = own;
  if (!own) return;
  engine::GameObject& o = GetGameObject();
  // An existing body or capsule is reused and reconfigured. Gravity is off and all axes are
  // frozen, so physics does not push the player and the agent alone moves it.
  auto* body = o.GetComponent<engine::Rigidbody>();
  if (!body) body = o.AddComponent<engine::Rigidbody>();
  body->useGravity = false;
  body->constraints = engine::RigidbodyConstraints::FreezeAll;
  auto* capsule = o.GetComponent<engine::CapsuleCollider>();
  if (!capsule) capsule = o.AddComponent<engine::CapsuleCollider>();
  capsule->radius = 0.5f;
  capsule->height = 1.7f;
  // Half the height of 1.7, so the capsule's foot stands at the object's origin.
  capsule->center = {0, 0.85f, 0};
  capsule->isTrigger = true;
}

void PlayerMoveController::UpdateCapsuleCollider() {
  DollControl* doll = m_PlayerDoll.Get();
  engine::GameObject* model = doll ? doll->ModelObj() : nullptr;
  if (!m_bIsOwePlayer || !model) return;
  // The box on the model gives the height and centre; the capsule's radius stays as it was.
  auto* box = model->GetComponentInChildren<engine::BoxCollider>(true);
  auto* capsule = GetGameObject().GetComponent<engine::CapsuleCollider>();
  if (!box || !capsule) return;
  capsule->height = box->size.y;
  capsule->center = box->center;
}

void PlayerMoveController::SetMoveSpeed(float v) {
  m_MoveSpeed = v;
  if (engine::NavMeshAgent* agent = ActiveAgent()) agent->speed = v;
}

void PlayerMoveController::SetMoveAcceleration(float v) {
  m_MoveAcceleration = v;
  if (engine::NavMeshAgent* agent = ActiveAgent()) agent->acceleration = v;
}

void PlayerMoveController::SetStoppingDistance(float v) {
  m_stoppingDistance = v;
  if (engine::NavMeshAgent* agent = ActiveAgent()) agent->stoppingDistance = v;
}

void PlayerMoveController::SetPlayerSpeed(float speed, float acceleration) {
  SetMoveSpeed(speed);
  SetMoveAcceleration(acceleration);
}

void PlayerMoveController::SetPlayerMoveInfo(bool useFrameTime, float distancePerFrame) {
  m_MoveIsUseTimeDelta = useFrameTime;
  m_MoveDisPerFrame = distancePerFrame;
}

void PlayerMoveController::SetStopDistance(float distance) {
  // Unlike SetStoppingDistance, this drops the value when there is no active agent.
  if (ActiveAgent()) SetStoppingDistance(distance);
}

float PlayerMoveController::remainingDistance() const {
  engine::NavMeshAgent* agent = m_PlayerNavAgent.Get();
  return agent ? agent->remainingDistance() : 0.f;
}

void PlayerMoveController::PushAgentParameters(engine::NavMeshAgent& agent) const {
  if (agent.stoppingDistance != m_stoppingDistance) agent.stoppingDistance = m_stoppingDistance;
  if (agent.speed != m_MoveSpeed) agent.speed = m_MoveSpeed;
  if (agent.acceleration != m_MoveAcceleration) agent.acceleration = m_MoveAcceleration;
  // The angular speed stands for the whole walk shape: an agent that was disabled during Init
  // still has another value here and gets all four settings.
  if (agent.angularSpeed != kAgentAngularSpeed) ApplyWalkShape(agent);
}

bool PlayerMoveController::GotoTarget(engine::Vector3 point, bool sample, bool& inStopRange) {
  inStopRange = false;
  engine::NavMeshAgent* agent = ActiveAgent();
  if (!agent) return false;
  // The stop range is the controller's also before its first step has pushed its values to the agent.
  PushAgentParameters(*agent);
  engine::NavMeshHit hit;
  // When no mesh point is near enough, the point is tried as it was asked for.
  if (sample && engine::NavMesh::SamplePosition(point, hit, kSampleDistance, engine::NavMesh::AllAreas))
    point = hit.position;
  engine::Vector3 at = agent->GetTransform().Position();
  // The height difference is left out: from (0, 0, 0) to (3, 5, 4) the distance is 5.
  float d = glm::length(engine::Vector3(point.x, at.y, point.z) - at);
  // With a stopping distance of 0.5, a target closer than 1 counts as reached. Both this and a
  // failure return false, and inStopRange tells them apart.
  if (d < agent->stoppingDistance + 0.5f) {
    // No walk will start, so Update would have no stop to report; the own player's listener is
    // told here instead.
    if (m_bIsOwePlayer && StopMoveFunc) {
      DollControl* doll = m_PlayerDoll.Get();
      StopMoveFunc(this, doll ? doll->GetTransform().Position() : at, m_objMoveTarget.Get());
    }
    inStopRange = true;
    return false;
  }
  if (!agent->SetDestination(point)) return false;
  // A joystick or pet step may have left the agent stopped, and it would then keep the new path
  // without walking it.
  agent->SetStopped(false);
  // The goto takes the agent over from a joystick walk: that walk's end must not send the agent back to where
  // it stands, and the goto's walk is reported (and holds the stick off) as one of its own.
  if (m_isRun_JoyStickMode) {
    m_isRun_JoyStickMode = false;
    m_bIsWalkingAniPlay = false;
  }
  m_bIsStartMoving = true;
  // Turned at once towards the goal, since Init switches off the agent's own turning for the own
  // player.
  Face(GetTransform(), point - at);
  return true;
}

bool PlayerMoveController::GotoTargetObj(engine::GameObject* target, bool sample, bool& inStopRange) {
  inStopRange = false;
  if (!ActiveAgent() || !target) return false;
  // Stored before the call, because GotoTarget may hand it to StopMoveFunc straight away.
  m_objMoveTarget = target;
  return GotoTarget(target->GetTransform().Position(), sample, inStopRange);
}

void PlayerMoveController::StopMove() {
  // Only the destination changes here. The walk animation and StopMoveFunc are left to Update,
  // which acts when the remaining distance drops below the stopping distance.
  if (engine::NavMeshAgent* agent = ActiveAgent()) agent->SetDestination(GetTransform().Position());
}

void PlayerMoveController::StopWalk() {
  engine::NavMeshAgent* agent = m_PlayerNavAgent.Get();
  // Warping to its own position halts the agent on the spot, without the slowing down that a new
  // destination allows.
  if (ClickAndStopImmediately && agent) agent->Warp(agent->GetTransform().Position());
}

void PlayerMoveController::SetTargetDirection(engine::Vector3 step) {
  now_dir = step;
  engine::NavMeshAgent* agent = ActiveAgent();
  if (!agent) return;
  // Moves the agent by an offset and leaves its destination alone.
  agent->Move(step);
  Face(agent->GetTransform(), step);
}

float PlayerMoveController::StepLength() const {
  // Multiplied by the move speed in the callers: speed 4 with a frame of 0.02 seconds gives a step
  // of 0.08, while a fixed value of 0.05 gives 0.2 whatever the frame time.
  return m_MoveIsUseTimeDelta ? static_cast<float>(GetEngine().Time().deltaTime) : m_MoveDisPerFrame;
}

bool PlayerMoveController::JoystickUpdate() {
  float x = Joyra::VzInputManager::GetAxis("Horizontal"), z = Joyra::VzInputManager::GetAxis("Vertical");
  // Compared in double so that a deflection whose square is 0.01 counts as released however floats round it.
  double square = static_cast<double>(x) * x + static_cast<double>(z) * z;
  engine::NavMeshAgent* agent = ActiveAgent();
  // The stick also counts as released when it is switched off, or while a goto is under way and
  // IsCanJoyStickUntilAutoGoto holds it off.
  if (square <= 0.01 + 1e-7 || IsJoyStickStop || (IsCanJoyStickUntilAutoGoto && m_IsJoyStickUntilAutoGotoDo)) {
    // Done once, on the frame the stick is let go. The agent's destination is set to where it
    // stands, so that it does not resume a path from before the stick walk.
    if (m_isRun_JoyStickMode) {
      m_isRun_JoyStickMode = false;
      if (agent) {
        agent->SetStopped(false);
        agent->SetDestination(GetTransform().Position());
      }
    }
    return false;
  }
  // Steering by hand gives up the goto's target object, so later callbacks no longer name it.
  m_objMoveTarget.Reset();
  if (!m_isRun_JoyStickMode) {
    // The path is halted on the first frame, so that it does not pull against the direct steps.
    // The animation and the event also happen once for each stick walk.
    if (agent) agent->SetStopped(true);
    m_isRun_JoyStickMode = true;
    StartWalkAni();
    m_bIsWalkingAniPlay = true;
    Lumbra::Util::CallMethodNoResults("EventManager", "OnGlobalEvent", std::string("OnJoystickModeBegin"));
  }
  // The deflection scales the step, so a stick pushed halfway walks at half speed.
  SetTargetDirection(engine::Vector3(x, 0, z) * m_MoveSpeed * StepLength());
  return true;
}

void PlayerMoveController::Update() {
  // Ticked before the returns below, so a head word still runs out when there is no actor.
  m_TimeMgr.OnUpdate(static_cast<float>(GetEngine().Time().deltaTime));
  DollControl* doll = m_PlayerDoll.Get();
  OrvoActorCtrl* actor = doll ? doll->ActorCtrl() : nullptr;
  if (!actor) return;
  // A frame steered by the stick ends here, so the arrival check below cannot end the walk.
  if (m_bIsOwePlayer && IsJoyStickMode && JoystickUpdate()) return;
  engine::NavMeshAgent* agent = ActiveAgent();
  if (agent) PushAgentParameters(*agent);
  engine::GameObject* master = m_PetTarget.Get();
  if (agent && master) {
    engine::Vector3 target = master->GetTransform().Position();
    if (IsJoyStickMode) {
      engine::Vector3 offset = target - doll->GetTransform().Position();
      // Outside the stopping distance the pet steps straight at its master without a path; inside
      // it, the code falls through to the common check below.
      if (glm::length(offset) > agent->stoppingDistance) {
        SetTargetDirection(glm::normalize(offset) * m_MoveSpeed * StepLength());
        agent->SetStopped(true);
        StartWalkAni();
        m_bIsWalkingAniPlay = true;
        return;
      }
    } else if (!agent->isOnNavMesh() || !agent->SetDestination(target)) {
      engine::NavMeshHit hit;
      if (engine::NavMesh::SamplePosition(target, hit, kSampleDistance, engine::NavMesh::AllAreas)) {
        doll->GetTransform().SetPosition(hit.position);
        agent->Warp(hit.position);
      }
    }
  }
  if (!agent) return;
  if (m_bIsOwePlayer) {
    // The sound listener follows the own player from here on, in place of the camera module's
    // control.
    AudioManager::CameraModuleMode = false;
    AudioManager::SetAudioListenerPos(GetTransform().Position());
  }
  doll->GetTransform().SetLocalRotation(GetTransform().LocalRotation());
  engine::Vector3 at = doll->GetTransform().Position();
  if (agent->remainingDistance() >= agent->stoppingDistance) {
    // A walk already reported and still animated needs nothing. If another clip has replaced WALK,
    // it is started again and StartMoveFunc is called again.
    if (m_bIsWalkingAniPlay && actor->IsPlayingAnim(AnimType::WALK)) return;
    m_bIsWalkingAniPlay = true;
    StartWalkAni();
    if (StartMoveFunc) StartMoveFunc(this, at, m_objMoveTarget.Get());
    // While this is set, IsCanJoyStickUntilAutoGoto keeps the stick from breaking into the walk;
    // arrival clears it below.
    m_IsJoyStickUntilAutoGotoDo = true;
  } else {
    // Standing still is reported once. The own player passes again only if footsteps are still
    // playing, so that they are stopped too.
    if (!m_bIsWalkingAniPlay && (!m_bIsOwePlayer || !PlayingFootsteps())) return;
    m_bIsWalkingAniPlay = false;
    StopWalkAni();
    m_bIsStartMoving = false;
    if (StopMoveFunc) StopMoveFunc(this, at, m_objMoveTarget.Get());
    m_IsJoyStickUntilAutoGotoDo = false;
  }
}

void PlayerMoveController::PlayFootsteps() {
  DollControl* doll = m_PlayerDoll.Get();
  engine::GameObject* model = doll ? doll->ModelObj() : nullptr;
  // Played on the current model, the same one that PlayingFootsteps asks about later.
  m_WalkCMT = ActorEffects::Get().PlayDungeonTimeLine(HeroMoveTimeLineName, model, model);
}

GameBase::PoolCtrl* PlayerMoveController::PlayingFootsteps() {
  GameBase::PoolCtrl* timeline = m_WalkCMT.Get();
  if (!timeline) return nullptr;
  DollControl* doll = m_PlayerDoll.Get();
  // A footstep timeline that has ended is back in its pool, where its object lives on: it is no longer ours.
  if (ActorEffects::Get().IsTimeLinePlaying(timeline, doll ? doll->ModelObj() : nullptr)) return timeline;
  // Forgotten here, so that StopWalkAni cannot stop a timeline that now serves someone else.
  m_WalkCMT.Reset();
  return nullptr;
}

void PlayerMoveController::StartWalkAni() {
  DollControl* doll = m_PlayerDoll.Get();
  OrvoActorCtrl* actor = doll ? doll->ActorCtrl() : nullptr;
  if (!actor) return;
  actor->PlayAnim(AnimType::WALK, 0.12f);
  if (!m_bIsOwePlayer) return;
  // Set before the load, because its callback reads the flag to learn whether the walk is still
  // going on.
  m_isWalk = true;
  if (PlayingFootsteps()) return;
  if (isLoadMoveCmt) {
    PlayFootsteps();
    return;
  }
  // A weak reference in place of `this`: the controller may be destroyed before the load
  // completes, and the callback then does nothing.
  engine::Ref<PlayerMoveController> self = this;
  ResourceManager::LoadPrefabAsyncAndCreatePool(HeroMoveTimeLineName, [self](engine::Object*) {
    PlayerMoveController* c = self.Get();
    if (!c) return;
    c->isLoadMoveCmt = true;
    // The walk may have ended during the load, or an earlier load may have started the footsteps
    // already.
    if (c->m_isWalk && !c->PlayingFootsteps()) c->PlayFootsteps();
  });
}

void PlayerMoveController::StopWalkAni() {
  DollControl* doll = m_PlayerDoll.Get();
  OrvoActorCtrl* actor = doll ? doll->ActorCtrl() : nullptr;
  if (!actor) return;
  actor->PlayAnim(AnimType::NONE);
  if (!m_bIsOwePlayer) return;
  // Also keeps a load still under way from starting footsteps after the stop.
  m_isWalk = false;
  if (GameBase::PoolCtrl* timeline = PlayingFootsteps()) ActorEffects::Get().StopTimeLine(timeline, true);
  m_WalkCMT.Reset();
}

bool PlayerMoveController::IgnoredCollider(const engine::Collider& other) {
  engine::GameObject* parent = other.GetGameObject().Parent();
  if (!parent) return false;
  DollControl* own = m_PlayerDoll.Get();
  // Compares only the collider's direct parent, so a collider deeper in the model is not ignored.
  if (own && parent == own->ModelObj()) return true;
  PlayerMoveController* pet = m_PetMoveCtrl.Get();
  DollControl* petDoll = pet ? pet->m_PlayerDoll.Get() : nullptr;
  return petDoll && parent == petDoll->ModelObj();
}

namespace {
bool InEventArea(const engine::Collider& c) {
  // Event areas are recognised by their parent's name alone, so renaming that node in a scene
  // turns off the stay reports.
  engine::GameObject* parent = c.GetGameObject().Parent();
  return parent && parent->Name() == "EventRootNode";
}
}  // namespace

void PlayerMoveController::OnTriggerEnter(engine::Collider& other) {
  if (!m_bIsOwePlayer || IgnoredCollider(other)) return;
  if (EnterAreaFunc) EnterAreaFunc(&other);
}

void PlayerMoveController::OnTriggerExit(engine::Collider& other) {
  if (!m_bIsOwePlayer || IgnoredCollider(other)) return;
  // Both flags are cleared, so the next visit reports its first state again.
  if (InEventArea(other)) isStayInAreaFunc = isStayOutAreaFunc = false;
  if (ExitAreaFunc) ExitAreaFunc(&other);
}

void PlayerMoveController::OnTriggerStay(engine::Collider& other) {
  if (!m_bIsOwePlayer || IgnoredCollider(other) || !InEventArea(other)) return;
  const engine::Transform& area = other.GetTransform();
  engine::Vector3 toMe = GetTransform().Position() - area.Position();
  float length = glm::length(toMe);
  // Standing exactly on the area's origin has no direction; it counts as straight ahead, an angle
  // of 0.
  float cosine = length > 0 ? glm::dot(area.Forward(), toMe / length) : 1.f;
  // Rounding can lift the cosine just above 1, where acos gives no number, hence the clamp.
  float angle = std::acos(std::clamp(cosine, -1.f, 1.f)) * engine::kRad2Deg;
  // Stay events repeat, so only a change of side is reported. With a half angle of 60, standing 45
  // degrees off the area's forward reports true once, and moving on to 90 degrees reports false
  // once.
  if (angle <= ForwardHalfAngle) {
    isStayOutAreaFunc = false;
    // The flag is set only when a callback exists, so one assigned later still receives the
    // current state.
    if (!isStayInAreaFunc && StayAreaFunc) {
      isStayInAreaFunc = true;
      StayAreaFunc(&other, true);
    }
  } else {
    isStayInAreaFunc = false;
    if (!isStayOutAreaFunc && StayAreaFunc) {
      isStayOutAreaFunc = true;
      StayAreaFunc(&other, false);
    }
  }
}

void PlayerMoveController::SetPlayerName(const std::string& name, bool customAnchor, float viewLength,
                                         float viewBound) {
  // The anchor and view limits count only on the call that makes the bubble; later calls change
  // just the text.
  if (!m_BubblePlayerName) {
    auto* bubble = GetGameObject().AddComponent<BubbleInfo>();
    bubble->SetText("名字", "");
    bubble->EBubbleType = BubbleInfo::BubbbleTypeEnum::BUBBLE_PLAYERNAME;
    DollControl* doll = m_PlayerDoll.Get();
    float hp = doll ? static_cast<float>(doll->HPOffsetY) / 100.f : 1.f;
    // HPOffsetY is in hundredths: 180 on a node scaled by 1.5 puts the name 2.7 up. Without a doll
    // the height is the scale itself.
    bubble->UIOffset = {0, GetTransform().LocalScale().y * hp, 0};
    bubble->RotateSameCamera = true;
    if (customAnchor) bubble->SetTransToHeadMarkPos(true);
    bubble->CheckCameraCanViewLength = viewLength;
    bubble->CheckCameraCanViewBound = viewBound;
    m_BubblePlayerName = bubble;
  }
  m_BubblePlayerName->SetText(name, "");
}

void PlayerMoveController::SetPlayerHeadWord(const std::string& word, float hideTime, bool faceCamera, bool npc,
                                             float viewLength, float viewBound) {
  // Once the hide timer has removed the bubble, the next word builds a new one and its placement
  // arguments count again.
  if (!m_BubbleHeadWord) {
    auto* bubble = GetGameObject().AddComponent<BubbleInfo>();
    bubble->SetText("", "");
    bubble->EBubbleType = BubbleInfo::BubbbleTypeEnum::BUBBLE_WORD;
    // An npc's word sits 1 lower: an offset of 180 at scale 1 gives 0.8 instead of 1.8.
    if (DollControl* doll = m_PlayerDoll.Get())
      bubble->UIOffset = {0, (npc ? -1.f : 0.f) + GetTransform().LocalScale().y * doll->HPOffsetY / 100.f, 0};
    bubble->RotateSameCamera = faceCamera;
    bubble->SetTransToHeadMarkPos(true);
    bubble->CheckCameraCanViewLength = viewLength;
    bubble->CheckCameraCanViewBound = viewBound;
    m_BubbleHeadWord = bubble;
  }
  m_BubbleHeadWord->SetText(word, "");
  // A word without a hide time stays: an earlier hide timer must not take it away.
  if (m_TimerHeadWord) {
    m_TimeMgr.Clear(m_TimerHeadWord);
    m_TimerHeadWord.reset();
  }
  if (hideTime <= 0) return;
  engine::Ref<PlayerMoveController> self = this;
  m_TimerHeadWord = m_TimeMgr.Wait(hideTime, [self] {
    PlayerMoveController* c = self.Get();
    if (!c) return;
    if (BubbleInfo* bubble = c->m_BubbleHeadWord.Get()) {
      // The bubble's UI is released while the component still exists, and the references are
      // cleared after it so that the next word starts afresh.
      bubble->Release3DUI(false);
      c->GetEngine().DestroyImmediate(bubble);
    }
    c->m_BubbleHeadWord.Reset();
    c->m_TimerHeadWord.reset();
  });
}

void PlayerMoveController::SetShowState(bool show) {
  DollControl* doll = m_PlayerDoll.Get();
  // Without a model nothing changes, the bubbles included.
  if (!doll || !doll->ModelObj()) return;
  doll->SetModelActive(show);
  if (BubbleInfo* b = m_BubblePlayerName.Get()) b->Set3DUIShowState(show);
  if (BubbleInfo* b = m_BubbleHeadWord.Get()) b->Set3DUIShowState(show);
}

void PlayerMoveController::Release(bool delayed) {
  // Must come before the doll is reset: StopWalkAni reaches the actor through it and would
  // otherwise return without stopping the footsteps.
  StopWalkAni();
  // Drops a pending hide timer, whose bubble is released below.
  m_TimeMgr.Clear();
  m_PlayerDoll.Reset();
  if (BubbleInfo* b = m_BubbleHeadWord.Get()) b->Release3DUI(delayed);
  m_BubbleHeadWord.Reset();
  if (BubbleInfo* b = m_BubblePlayerName.Get()) b->Release3DUI(delayed);
  m_BubblePlayerName.Reset();
  m_TimerHeadWord.reset();
}

void PlayerMoveController::OnDestroy() {
  // The timeline resource is given back only if its load completed, and only after the footsteps
  // using it are stopped. This also precedes Release, which forgets the doll whose model
  // PlayingFootsteps needs.
  if (m_bIsOwePlayer && isLoadMoveCmt) {
    if (GameBase::PoolCtrl* timeline = PlayingFootsteps()) ActorEffects::Get().StopTimeLine(timeline, false);
    m_WalkCMT.Reset();
    ResourceManager::ReleaseResource(HeroMoveTimeLineName);
  }
  Release(false);
}
