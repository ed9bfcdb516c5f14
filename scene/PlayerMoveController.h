#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/world/Navigation.h"
#include "engine/world/Triggers.h"
#include "frame/TimerMgr.h"
#include "scene/BubbleInfo.h"
#include "scene/DollControl.h"

#include <functional>
#include <string>

namespace GameBase {
class PoolCtrl;
}

// Walks a doll over the navigation mesh: to a point or an object with a stop range, by the joystick's axes
// (the own player), or after its master (a pet). It switches the model between walk and idle, reports walk
// starts and stops, plays the own player's footstep timeline, reports the own player's trigger areas and
// carries the doll's name and speech bubbles. Sits on the doll's node with the doll's agent.
class PlayerMoveController : public engine::Component, public engine::TriggerReceiver {
 public:
  using MoveFunc = std::function<void(PlayerMoveController*, engine::Vector3, engine::GameObject*)>;
  using AreaFunc = std::function<void(engine::Collider*)>;
  using StayFunc = std::function<void(engine::Collider*, bool)>;

  const char* TypeName() const override { return "PlayerMoveController"; }

  int PlayerID = 0;
  MoveFunc StartMoveFunc, StopMoveFunc;
  AreaFunc EnterAreaFunc, ExitAreaFunc;
  StayFunc StayAreaFunc;
  bool CanClick = true;
  bool ClickAndStopImmediately = false;
  std::string HeroMoveTimeLineName = "SSS_BHeroAudio_Move";

  // --- properties
  DollControl* PlayerDoll();
  bool IsWalkingAniPlay() const { return m_bIsWalkingAniPlay; }
  engine::GameObject* MoveTargetObj() const { return m_objMoveTarget.Get(); }
  float MoveSpeed() const { return m_MoveSpeed; }
  void SetMoveSpeed(float v);
  float MoveAcceleration() const { return m_MoveAcceleration; }
  void SetMoveAcceleration(float v);
  float StoppingDistance() const { return m_stoppingDistance; }
  void SetStoppingDistance(float v);
  // The agent's path distance left (0 without an agent).
  float remainingDistance() const;
  BubbleInfo* BubblePlayerName() const { return m_BubblePlayerName.Get(); }
  BubbleInfo* BubbleHeadWord() const { return m_BubbleHeadWord.Get(); }
  engine::GameObject* PetTarget() const { return m_PetTarget.Get(); }
  void SetPetTarget(engine::GameObject* target) { m_PetTarget = target; }
  PlayerMoveController* PetMoveCtrl() const { return m_PetMoveCtrl.Get(); }
  void SetPetMoveCtrl(PlayerMoveController* pet) { m_PetMoveCtrl = pet; }
  bool IsJoyStickMode = false;
  bool IsCanJoyStickUntilAutoGoto = true;
  bool IsJoyStickStop = false;
  float ForwardHalfAngle = 60.f;
  bool IsOwePlayer() const { return m_bIsOwePlayer; }
  bool IsOwePet() const { return m_bIsOwePet; }
  bool IsStartMoving() const { return m_bIsStartMoving; }
  bool IsJoystickWalking() const { return m_isRun_JoyStickMode; }
  bool IsJoyStickUntilAutoGotoDo() const { return m_IsJoyStickUntilAutoGotoDo; }
  GameBase::PoolCtrl* WalkTimeLine() const { return m_WalkCMT.Get(); }

  // --- operations
  void Init();
  void SetIsOwePlayer(bool own);
  void SetIsOwePet(bool pet) { m_bIsOwePet = pet; }
  void SetPlayerSpeed(float speed, float acceleration);
  void SetPlayerMoveInfo(bool useFrameTime, float distancePerFrame);
  void SetStopDistance(float distance);
  // Walks to `point` (first moved onto the mesh within 10 units with `sample`); false with `inStopRange` set
  // when it is already within the stop range, false when there is no agent or the destination is refused.
  bool GotoTarget(engine::Vector3 point, bool sample, bool& inStopRange);
  bool GotoTargetObj(engine::GameObject* target, bool sample, bool& inStopRange);
  void SetTagetObj(engine::GameObject* target) { m_objMoveTarget = target; }
  // One steering step: a relative move along the mesh, the object turned to face it.
  void SetTargetDirection(engine::Vector3 step);
  void StopMove();
  void StopWalk();
  void StartWalkAni();
  void StopWalkAni();
  void SetPlayerName(const std::string& name, bool customAnchor, float viewLength, float viewBound);
  void SetPlayerHeadWord(const std::string& word, float hideTime, bool faceCamera, bool npc, float viewLength,
                         float viewBound);
  void SetShowState(bool show);
  void UpdateCapsuleCollider();
  void Release(bool delayed);

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;

 protected:
  void Start() override { Init(); }
  void Update() override;
  void OnDisable() override { StopWalkAni(); }
  void OnDestroy() override;

 private:
  engine::NavMeshAgent* ActiveAgent() const;
  // The controller's stopping distance, speed, acceleration and walk shape on the agent, where they differ.
  void PushAgentParameters(engine::NavMeshAgent& agent) const;
  bool JoystickUpdate();
  float StepLength() const;
  void PlayFootsteps();
  // The footstep timeline while it still plays for this walker; one that has ended is forgotten.
  GameBase::PoolCtrl* PlayingFootsteps();
  bool IgnoredCollider(const engine::Collider& other);

  bool m_bIsOwePlayer = false;
  bool m_bIsOwePet = false;
  engine::Ref<engine::NavMeshAgent> m_PlayerNavAgent;
  engine::Ref<DollControl> m_PlayerDoll;
  bool m_bIsStartMoving = false;
  bool m_bIsWalkingAniPlay = false;
  engine::Ref<engine::GameObject> m_objMoveTarget;
  TimerMgr m_TimeMgr;
  float m_MoveSpeed = 3.5f;
  bool m_MoveIsUseTimeDelta = false;
  float m_MoveDisPerFrame = 0.018f;
  float m_MoveAcceleration = 8.f;
  float m_stoppingDistance = 3.f;
  engine::Ref<BubbleInfo> m_BubblePlayerName, m_BubbleHeadWord;
  TimerMgr::TimerPtr m_TimerHeadWord;
  engine::Ref<engine::GameObject> m_PetTarget;
  engine::Ref<PlayerMoveController> m_PetMoveCtrl;
  bool m_IsJoyStickUntilAutoGotoDo = false;
  bool m_isInit = false;
  engine::Vector3 now_dir{0.f};
  bool isStayInAreaFunc = false, isStayOutAreaFunc = false;
  bool m_isRun_JoyStickMode = false;
  engine::Ref<GameBase::PoolCtrl> m_WalkCMT;
  bool isLoadMoveCmt = false;
  bool m_isWalk = false;
};
