#pragma once

#include "engine/gestures/QXPanRecognizer.h"
#include "engine/gestures/QXTapRecognizer.h"
#include "engine/gestures/QXTouchPadRecognizer.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/world/Physics.h"
#include "frame/TimerMgr.h"
#include "scene/AnimType.h"
#include "scene/PlayerMoveController.h"
#include "scene/SceneDollBase.h"

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace engine {
class Camera;
}
class CameraModule;
class ICameraModule;
class OrvoActorCtrl;
class SubCamera;

// A side-on adventure level that the scripts build and drive: the own player walks under the joystick with a
// pet beside it, event nodes (monsters, treasure, NPCs) stand at numbered positions, and the scripts hear of
// area entries, arrivals and deaths. The camera follows the player sideways and holds at the level's ends;
// taps and drags go to the scripts; the stage prepares the screen-cut transition between levels.
class AdventureLevelCtrl : public SceneDollBase {
 public:
  using NodeAction = std::function<void(engine::GameObject*)>;
  using StayAction = std::function<void(engine::GameObject*, bool)>;
  using NodeLoaded = std::function<void(int, engine::GameObject*, engine::GameObject*)>;
  using PanAction = std::function<void(engine::Vector2)>;
  using Action = std::function<void()>;

  AdventureLevelCtrl();
  ~AdventureLevelCtrl() override;
  const char* TypeName() const override { return "AdventureLevelCtrl"; }

  // --- camera fields
  engine::Vector3 m_MainCameraOrginPos{0.f};
  engine::Vector3 m_CameraAndPlayerOffset{3.2f, -3.f, 9.5f};
  bool m_bUseSubCamera = false;
  engine::Ref<SubCamera> m_kPlayerCamera;
  std::weak_ptr<ICameraModule> m_kCameraModule;
  std::vector<std::string> m_CameraLayerNames;
  engine::Vector3 m_vCameraLeftLimit{0.f}, m_vCameraRightLimit{0.f};
  engine::Ref<engine::GameObject> m_vCameraLeftLimitObj, m_vCameraRightLimitObj;
  engine::Vector3 m_CameraPosOffset{-2.f, -5.1f, 17.88f};
  engine::Vector3 m_CameraRot{10.f, 0.f, 0.f};
  engine::Vector3 m_CameraOriginPos{0.f};
  bool m_CanUpdateCameraPos = true;
  engine::Vector3 m_LastOkCameraPos_Left{0.f}, m_LastOkCameraPos_Right{0.f};

  // --- scene slots
  engine::Ref<engine::GameObject> SceneObj, PlayerRoot, EventRoot;
  engine::Ref<engine::GameObject> PlayerMoveObj, PlayerPetMoveObj, PlayerModelObj, PlayerPetModelObj;

  // --- tuning
  float PlayerMoveSpeed = 8.f;
  bool MoveIsUseTimeDelta = false;
  float MoveDisPerFrame = 0.02f;
  bool PetMoveIsUseTimeDelta = false;
  float PetMoveDisPerFrame = 0.02f;
  float PetMoveSpeed = 8.5f;
  bool IsPetUseJoystickMode = false;
  float PlayerMoveAcceleration = 1000.f;
  float PlayerMoveAniSpeed = 1.f;
  float OffsetOfDesAndMaster = 1.f;
  float OffsetOfPetAndMaster = 3.f;
  float NpcForwardHalfAngle = 60.f;
  bool IsCanJoyStickUntilAutoGoto = true;
  float NodeMoveSpeed = 8.f;
  float NodeMoveAcceleration = 1000.f;

  // --- input fields
  float TapMaxDuration = 0.5f;
  float TapMaxDeltaMovement = 5.f;
  PanAction PanLeftCallback;  // a slot for the scripts; the stage reads m_PanLeftCallback
  bool CanClick = true;
  float m_fPanCheckMoveValue = 1.f;

  // --- own player and pet
  // The name, range and re-create flag are accepted and unused.
  void CreateOwnPlayer(const std::string& modelName, int modelScale, int64_t userId, const std::string& name,
                       const engine::Vector3& bornPos, float range, bool reCreate, bool shadow);
  // False (nothing done) without an own player: the scripts' call is an error.
  bool CreatePet(const std::string& modelName, int modelScale, int64_t userId, const engine::Vector3& bornPos,
                 bool shadow);
  void SetOwePlayerStopDistance(float distance);
  void SetOwnPlayerCanRunState(bool canRun);
  // False without an own player.
  bool SetCanUseJoyStick(bool on);
  void LetOwnPlayerAutoGoTo(const engine::Vector3& target, PlayerMoveController::MoveFunc onStop);
  void StopOwnPlayerAutoGoTo();
  void OwnPlayerPlayAnim(AnimType type, float fade);
  // False when the pet part needs the own player and there is none (the player part has run).
  bool SetOwnPlayerShowState(bool show, bool own, bool pet);
  void SetOwnPlayerCustomPosRot(const engine::Vector3& pos, const engine::Quaternion& rot, bool disableNavAgent);
  OrvoActorCtrl* GetOwnActorCtrl() const;
  OrvoActorCtrl* GetOwnPetActorCtrl() const;
  PlayerMoveController* OwnPlayerMoveCtrl() const { return m_OwnPlayerMoveCtrl.Get(); }
  PlayerMoveController* OwnPetMoveCtrl() const { return m_OwnPetMoveCtrl.Get(); }

  // --- event nodes (by node position)
  // `show` is accepted and unused; `done` gets (pos, model, doll node) once the model has loaded.
  void LoadNode(const std::string& modelName, int modelScale, engine::GameObject* anchor, int pos, bool show,
                bool canRun, NodeLoaded done);
  void NodeChangeModel(const std::string& modelName, int modelScale, int pos, NodeLoaded done);
  void RemoveNode(int pos);
  void NodeDie(int pos, bool treasure, std::function<void(int)> done);
  void SetNodeShowState(int pos, bool show);
  void SetAllNodeObjShowState(bool show, int excludedPos);
  void LetNodeStopMove(int pos);
  void LetNodeCanMove(int pos);
  void LetNodeStartMonsterEvent(int pos);
  void CallNodeStartMonsterEvent(int pos);
  // (walk started, already in stop range); (false, false) with a log line for an unknown position.
  std::tuple<bool, bool> NodeMonsterMoveToPlayer(int pos);
  void LetNpcRandomWalk(int pos, const engine::Vector3& eventPos, float range);
  void LetNpcFaceToPlayer(int pos);
  void LetPlayerFaceToNpc(int pos);
  engine::GameObject* GetNodeObj(int pos) const;
  engine::GameObject* GetNodeModelObj(int pos) const;
  void SetNodeModelCustomPosRot(int pos, const engine::Vector3& p, const engine::Quaternion& r, bool disableNavAgent);
  OrvoActorCtrl* GetNodeActorCtrl(int pos) const;
  PlayerMoveController* NodeMoveCtrl(int pos) const;

  // --- areas, timers, points
  void SetEventRangeFunc(NodeAction enter, NodeAction exit, StayAction stay);
  void DelayCallLuaFunction(float delay, Action done);
  // Always true; the centre itself when the mesh has no point near 30 tries.
  std::tuple<bool, engine::Vector3> RandomPoint(const engine::Vector3& center, float range);
  // Where a pet is placed around `center` for a player facing `dir`: beside it and slightly behind.
  engine::Vector3 PetPoint(const engine::Vector3& center, const engine::Vector3& dir);
  // Releases the player, pet, nodes, dolls, shadow casters, timers and recognizers; keeps cameras, callbacks,
  // limits and tuning.
  void ResetAll();
  // The random source of the pet point, the idle reaction and the walks.
  void SeedRandom(unsigned seed) { m_Random.seed(seed); }
  TimerMgr& StageTimers() { return m_TimeMgr; }

  // --- camera and transition
  void InitLevel();
  void SetUseSubCamera(bool use);
  void AddCameraLayerNames(const std::string& layer);
  void CreatePlayerCamera();
  void CreateSwitchScreen();
  void ResetCameraPos(const engine::Vector3& pos);
  void SetUpdateCameraPosState(bool on) { m_CanUpdateCameraPos = on; }
  void SetCameraPosLeftLimitObj(engine::GameObject* node) { m_vCameraLeftLimitObj = node; }
  void SetCameraPosRightLimitObj(engine::GameObject* node) { m_vCameraRightLimitObj = node; }
  void SetCameraPosLimit(const engine::Vector3& left, const engine::Vector3& right);
  void SetCameraPosLeftLimit(const engine::Vector3& left) { m_vCameraLeftLimit = left; }
  void SetCameraPosRightLimit(const engine::Vector3& right) { m_vCameraRightLimit = right; }
  void ResetLastOkCameraPos();
  // The overlay's camera, else the module's camera; null without either.
  engine::Camera* GetSubCamera();
  engine::Camera* GetUICamera() const;
  // Zero without an overlay or a module.
  engine::Vector3 GetCameraPos();
  void SetCameraPos(const engine::Vector3& pos);
  void SetCameraRot(const engine::Vector3& euler);
  // Where the camera goes for a wanted position: there, or held where a level end came into view.
  engine::Vector3 CameraEdgeHold(const engine::Vector3& wanted);
  // The camera taps are cast from (cached for the stage's lifetime).
  engine::Camera* CurCamera();

  // --- input
  void SetTapCallbackFunc(NodeAction f) { m_TapCallback = std::move(f); }
  void SetPanLeftCallbackFunc(PanAction f) { m_PanLeftCallback = std::move(f); }
  void SetPanCheckMoveValue(float moveValue, float panDistanceCm);
  void AddExcludeOnOGUIModuleList(const std::string& module);
  bool IsPan() const { return m_IsPan; }
  bool BeginTouch() const { return m_BeginTouch; }
  QXTapRecognizer* TapRecognizer() const { return m_TapRecognizer.get(); }
  QXPanRecognizer* PanRecognizer() const { return m_PanRecognizer.get(); }
  QXTouchPadRecognizer* TouchPadRecognizer() const { return m_TouchPadRecognizer.get(); }
  const engine::Ray& LastRay() const { return m_Ray; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  CameraModule* Module() const;
  DollControl* OwnDoll() const;
  DollControl* PetDoll() const;
  DollControl* NodeDoll(int pos) const;
  void ReleaseMover(engine::Ref<PlayerMoveController>& mover);
  // The own player's walking controller, set up for the stage.
  void SetUpOwnController(PlayerMoveController& ctrl, int64_t userId);
  void OnEnterArea(engine::Collider* c);
  void OnExitArea(engine::Collider* c);
  void OnStayArea(engine::Collider* c, bool flag);
  void NodeIdle(PlayerMoveController* stopped);
  void NodeMonsterEvent(PlayerMoveController* stopped);
  // enter(first collider of the node's model) when both exist.
  void ReportModelCollider(DollControl* doll);
  PlayerMoveController::MoveFunc IdleReaction();
  void FollowCamera();
  // Whether the limit lies inside the half view `edge` makes with `centre`, seen from `wanted` on plane `view`.
  static bool LimitInView(const engine::Vector3& limit, const engine::Vector3& wanted, const engine::Ray& centre,
                          const engine::Ray& edge, const engine::Plane& view);
  void SetUpInput();
  void RemoveInput();
  void OnTap(QXTapRecognizer& tap);
  void OnTouchPadUpdate(QXTouchPadRecognizer& pad);
  void OnTouchPadEnd();

  TimerMgr m_TimeMgr;
  engine::Ref<PlayerMoveController> m_OwnPlayerMoveCtrl, m_OwnPetMoveCtrl;
  std::map<int, engine::Ref<PlayerMoveController>> m_MonsterMoveCtrlDic;
  NodeAction m_kEventRangeEnterFunc, m_kEventRangeExitFunc;
  StayAction m_kEventRangeStayFunc;
  std::unique_ptr<QXTapRecognizer> m_TapRecognizer;
  std::unique_ptr<QXPanRecognizer> m_PanRecognizer;
  std::unique_ptr<QXTouchPadRecognizer> m_TouchPadRecognizer;
  // Removed recognizers, freed at the next step: a script callback may reset the stage while one reports.
  std::vector<std::unique_ptr<QXAbstractGestureRecognizer>> m_RetiredRecognizers;
  bool m_IsPan = false;
  engine::Vector2 m_TouchPan_StartPos{0.f};
  bool m_BeginTouch = false;
  engine::Ref<engine::Camera> m_currentCam;
  engine::Ray m_Ray;
  std::vector<engine::RaycastHit> m_Hits;
  PanAction m_PanLeftCallback;
  NodeAction m_TapCallback;
  std::mt19937 m_Random;
};
