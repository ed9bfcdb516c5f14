#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/script/LuaFunction.h"
#include "engine/script/LuaRef.h"
#include "engine/script/VectorValues.h"
#include "engine/world/Material.h"
#include "engine/world/Physics.h"
#include "engine/gestures/QXPanRecognizer.h"
#include "engine/gestures/QXTapRecognizer.h"
#include "engine/gestures/QXTouchPadRecognizer.h"
#include "maps/SceneObjEnum.h"
#include "scene/AnimType.h"
#include "scene/HeadLookCamera.h"
#include "scene/HeadLookCameraConfig.h"
#include "scene/PlayerMoveController.h"
#include "scene/SceneDollBase.h"

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace engine {
class Camera;
class Collider;
class GameObject;
}  // namespace engine
namespace GameBase {
class PoolCtrl;
}
class AreaEffectConfig;
class AreaEffectConfigObj;
class BubbleInfo;
class HeadLookCameraConfigObj;

// The town: the hub map scene's population (the own player, pets, other players with their wandering
// robots, NPCs on their stands) as dolls with walking controllers, its named scene points, the taps and
// drags the scripts are told about, the follow camera's settings by area and point, the home door and the
// enter sequences. One per town scene; the scripts drive it through GetInst().
class GameTownSceneControl : public SceneDollBase {
 public:
  using LoadModelOkFunc = std::function<void(int id, int loadModelType)>;
  using Action = std::function<void()>;

  GameTownSceneControl();
  const char* TypeName() const override { return "GameTownSceneControl"; }

  // The latest created or enabled town control; null when there is none.
  static GameTownSceneControl* GetInst();
  // Radius of the random walk targets.
  static float m_range;

  // --- set in the scene
  engine::Ref<engine::GameObject> m_OwnHeroRoot, m_OtherHeroRoot, m_SceneObjsRoot;
  float PlayerMoveSpeed = 8;
  bool MoveIsUseTimeDelta = true;
  float MoveDisPerFrame = 0.02f;
  float PlayerMoveAcceleration = 8;
  float PlayerMoveAniSpeed = 1;
  float OffsetOfDesAndMaster = 1;
  float OffsetOfPetAndMaster = 3;
  std::vector<engine::Ref<engine::GameObject>> m_CabHideSceneRoot;
  float m_fSyncPosTime = 3;
  bool IsCanJoyStickUntilAutoGoto = true;
  float CheckCameraCanViewLength = 0;
  float CheckCameraCanViewBound = 0.1f;
  bool CanClick = true;
  engine::MaterialPtr hologramMat;
  // Input.
  float TapMaxDuration = 0.5f;
  float TapMaxDeltaMovement = 5;
  engine::LuaFunction ClickObjFunc;     // for the scripts; the town never calls it
  engine::LuaFunction PanLeftCallback;  // for the scripts; the town never calls it
  float m_fPanCheckMoveValue = 1;
  float m_fUIPenetrate_x = 0.4f, m_fUIPenetrate_y = 0.8f;
  // Camera rig, home door and sequences.
  engine::Ref<engine::Animator> m_CameraMoveAnimator, m_HomeDoorAnimator;
  std::shared_ptr<const engine::AnimatorController> m_RuntimeAnimatorController;
  float OwnPlayerLeaveHomeDoorOpenTime = 1;
  float OwnPlayerLeaveHomeAniTime = 2.5f;

  // --- scene points
  // False with (0, 0, 0) when the value is not mapped.
  bool GetSceneObjPos(SceneObjEnum value, engine::Vector3& pos) const;
  // False with null when the value is not mapped.
  bool GetSceneObj(SceneObjEnum value, engine::GameObject*& obj) const;
  // The point's bubble; false when unmapped or without one.
  bool GetSceneBubbleInfo(SceneObjEnum value, BubbleInfo*& bubble) const;
  // The value whose name is exactly `name` (1..29); false with 0 when none is.
  static bool ChangeGameObjectNameToSceneObjEnum(const std::string& name, int& value);
  void LoadSceneNode() {}
  const std::map<SceneObjEnum, engine::Ref<engine::GameObject>>& SceneObjs() const { return m_SceneObjsDic; }

  // --- characters
  void CreateOwnPlayer(const std::string& model, int scalePercent, int userId, const std::string& displayName,
                       engine::Vector3 bornPos, bool reCreate, bool needShadow, int hpOffset);
  void ReCreateOwnPlayer(const std::string& model, int scalePercent, int userId, const std::string& displayName,
                         bool hide, bool needShadow, int hpOffset);
  void CreatePet(const std::string& model, int scalePercent, int userId, engine::Vector3 bornPos, bool needShadow);
  void ReCreatePet(const std::string& model, int scalePercent, int userId, bool needShadow);
  void CreateOtherPlayer(const std::string& model, int scalePercent, int userId, const std::string& displayName,
                         engine::Vector3 bornPos, bool reCreate, bool robot, int hpOffset);
  void CreateNPC(const std::string& model, int scalePercent, int npcId, const std::string& displayName, int hpOffset);
  void RemoveOnePlayer(int userId, bool removePet);
  void RemoveOnePet(int userId);
  void RemoveOneNpc(int npcId);
  void RemoveAllNpc();
  void RemoveAllPlayer();
  // The pet follows its player (or stops following with `clear`); only with both registered.
  void ResetPetTarget(int userId, bool clear);
  // Cross-fades the NPC's actor to `anim`; other than SPE_IDLE it returns to IDLE after the clip.
  void LetNPCPlayAni(int npcId, AnimType anim);
  void SetLoadModelOkFunc(LoadModelOkFunc f) { m_OnLoadModelOkFunc = std::move(f); }

  // --- walking (false when the player is not registered or the walk is refused)
  bool OwnPlayerGoto(engine::Vector3 pos);
  bool OnePlayerGoto(int userId, engine::Vector3 pos);
  bool OwnPlayerGotoObj(engine::GameObject* obj);
  bool OnePlayerGotoObj(int userId, engine::GameObject* obj);
  void SetOwnPlayerTargetObj(engine::GameObject* obj);
  void StopOwnPlayerWalk();
  void SetCanUseJoyStick(bool on);
  void SetOwnPlayerCanRunState(bool canRun);

  // --- names, words, visibility, shadows, effects
  void SetOwnHeadWord(const std::string& word, float hideTime, bool faceCamera);
  void SetOnePlayerHeadWord(int userId, const std::string& word, float hideTime, bool faceCamera);
  void SetOneNPCHeadWord(int npcId, const std::string& word, float hideTime, bool faceCamera);
  void ModifyPlayerNickName(int userId, const std::string& displayName);
  void SetCanHideObjShowState(bool show, bool skipSceneObjs, bool canClick);
  void SetAllDollShowState(bool show);
  void SetNpcShowState(int npcId, bool show);
  void SetOwnPlayerShowState(bool show);
  void SetOwnPlayerCanClick(bool on) { CanClick = on; }
  void ResetModelShadowCaster();
  void CreateGroundEffect(engine::Vector3 pos);
  void DeleteGroundEffect();
  GameBase::PoolCtrl* GroundEffect() const { return m_GroundEffect.Get(); }

  // --- queries (false with (0, 0, 0) when not registered)
  bool GetOnePlayerPos(int userId, engine::Vector3& pos) const;
  bool GetOwnPlayerPos(engine::Vector3& pos) const;
  bool GetPetPos(int userId, engine::Vector3& pos) const;
  bool GetOwnPetPos(engine::Vector3& pos) const;
  engine::GameObject* GetPetObj(int userId) const;
  // The own player's model (not its node), or null.
  engine::GameObject* GetOwnPlayerObj() const;
  engine::GameObject* OwnPlayerObj() const;
  engine::GameObject* OwnPetObj() const;
  DollControl* OwnPlayerDC() const;
  PlayerMoveController* OwnPlayerMoveCtrl() const { return m_OwnPlayerMoveCtrl.Get(); }
  PlayerMoveController* FindPlayer(int userId) const;
  PlayerMoveController* FindPet(int userId) const;
  PlayerMoveController* FindNpc(int npcId) const;
  int OwnPlayerID() const { return m_OwnPlayerID; }
  HeadLookCamera* SceneCamera() const { return m_SceneCamera.Get(); }
  // A reachable point near `centre` (the centre itself after 30 misses); always true.
  static bool RandomPoint(engine::Vector3 centre, float radius, engine::Vector3& result);
  static bool RandomPoint(engine::Vector3 centre, engine::Vector3& result) {
    return RandomPoint(centre, m_range, result);
  }
  engine::Vector3 WorldToScreenPoint(engine::Vector3 pos) const;
  // The seed of the town's random draws (robot periods, pet places, random walks), so runs repeat.
  static void SetRandomSeed(unsigned seed);

  // --- lifecycle and sound
  void Release();
  void EnterTownInit() { PlayAllSoundInConfig(); }

  // --- script callbacks and input
  // Replaces the six callbacks; the replaced ones are all released.
  void SetClickObjCallbackLuaFunc(engine::LuaRef self, engine::LuaRef begin, engine::LuaRef end,
                                  engine::LuaRef stopMove, engine::LuaRef syncOwnPos, engine::LuaRef actionDelayOver);
  void SetPanLeftCallbackFunc(std::function<void(engine::Vector2)> f) { m_PanLeftCallback = std::move(f); }
  void SetPanCheckMoveValue(float pixels, float centimetres);
  void SetJoyStickUIPenetrateArea(float x, float y);
  void AddExcludeOnOGUIModuleList(const std::string& moduleName);
  void SyncOwnPlayerPos(engine::Vector3 pos);
  void OnPanLeftCallback(engine::Vector2 start);
  // The camera taps cast from: cached; else the camera module's, else the main camera.
  engine::Camera* CurCamera();
  // Sorts and reports the hits of one tap to the scripts (nothing while a camera animation plays).
  void OnClickObjFunc(std::vector<engine::RaycastHit> hits);
  const std::vector<engine::RaycastHit>& LastHits() const { return m_Hits; }
  bool IsPan() const { return m_IsPan; }
  QXTapRecognizer* TapRecognizer() const { return m_TapRecognizer.get(); }
  QXPanRecognizer* PanRecognizer() const { return m_PanRecognizer.get(); }
  QXTouchPadRecognizer* TouchPadRecognizer() const { return m_TouchPadRecognizer.get(); }

  // --- camera areas, door and sequences
  void ResetCameraTarget();
  void SetSceneObjHeadLookCameraTarget(SceneObjEnum value, bool flag);
  void CameraAniState(bool on);
  void ChangeCameraDistanceByOffset(float offset);
  float GetHeadLookCameraYawAngle() const;
  void EnterTownWithNoAni();
  void EnterTownWithLeaveHomeAni(Action complete);
  void EnterTownWithFirstEnterTownAni(Action complete);
  void TryPlayLeaveHome();
  void TryPlayGoHome(float seconds, Action complete);
  void SetHomeDoorObstacleState(bool on);
  void PlayHomeAni_Open();
  void PlayHomeAni_Close();
  void PlayP1toP2(engine::Vector3 p1, float yaw, engine::Vector3 p2);
  void PlayP1toP2(SceneObjEnum p1, float yaw, SceneObjEnum p2);
  void OwnPlayerLeaveHomeAni();
  void OwnPlayerGoHomeAni();
  void PetGotoP1(int userId, SceneObjEnum value);
  void OnStartMoveFunc(PlayerMoveController* ctrl, engine::Vector3 pos, engine::GameObject* target);
  void OnStopMoveFunc(PlayerMoveController* ctrl, engine::Vector3 pos, engine::GameObject* target);
  void OnEnterAreaFunc(engine::Collider* collider);
  void OnExitAreaFunc(engine::Collider* collider);
  const std::vector<std::shared_ptr<HeadLookCameraConfig>>& AreaConfigs() const { return m_AreaConfigList; }
  const std::vector<std::shared_ptr<AreaEffectConfig>>& AreaEffects() const { return m_AreaEffectConfigList; }
  bool TryCameraAniPlay() const { return m_TryCameraAniPlay; }
  bool IsCameraAniPlay() const { return m_IsCameraAniPlay; }
  bool IsLeaveHomeAniPlay() const { return m_IsLeaveHomeAniPlay; }
  bool IsGoHomeAniPlay() const { return m_IsGoHomeAniPlay; }
  engine::GameObject* DoorObstacle() const { return m_DoorObstacle.Get(); }

  // --- holograms: the statue's body renderers get `hologramMat` on top, or lose "MAT_Town_01"
  void AddHologramMaterial(engine::GameObject* statue);
  void RemoveHologramMaterial(engine::GameObject* statue);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // A script error in a callback is the script's: it is logged and the town goes on.
  template <class... A>
  static void CallScript(const engine::LuaFunction& f, const A&... args) {
    if (!f) return;
    try {
      f.Call(args...);
    } catch (const engine::ScriptError& e) {
      engine::LogError("GameTownSceneControl: a script callback failed: {}", e.what());
    }
  }

  // Scene points and sound.
  void MapSceneObjs();
  void PlayAllSoundInConfig();
  void StopAllSoundInConfig();
  // Characters.
  bool RandomPetPoint(engine::Vector3 centre, engine::Vector3 playerDir, engine::Vector3& result);
  void GotoRandomTarget(const engine::Ref<PlayerMoveController>& ctrl);
  void SyncOwnDestination();
  static bool NodePos(const PlayerMoveController* ctrl, engine::Vector3& pos);
  // Input.
  void SetUpRecognizers();
  void TearDownRecognizers();
  void TapRecognizedEvent(QXTapRecognizer& tap);
  void PanRecognizedEvent(QXPanRecognizer& pan);
  void TouchPan_RecognizedEvent(QXTouchPadRecognizer& pad);
  void TouchPan_CompleteEvent();
  // Camera and sequences.
  void SetTarget(engine::GameObject* node, std::shared_ptr<HeadLookCameraConfig> config);
  void PushAreaInfo(const std::string& name, const std::shared_ptr<HeadLookCameraConfig>& config);
  void PopAreaInfo(const std::string& name, const std::shared_ptr<HeadLookCameraConfig>& config);
  void PushAreaEffectInfo(const std::string& name, AreaEffectConfigObj* holder);
  void PopAreaEffectInfo(const std::string& name, AreaEffectConfigObj* holder);
  void SortAreaConfigs();
  bool FindSceneCamera();
  bool SequencePlaying() const { return m_IsLeaveHomeAniPlay || m_IsGoHomeAniPlay || m_IsCameraAniPlay; }
  void HomeAniUpdate();
  void PlayCameraLeaveHomeAni();
  void StopCameraLeaveHomeAni();
  void PlayCameraAniUpdate();
  void RunComplete();
  void PlayDoorSound();

  std::map<SceneObjEnum, engine::Ref<engine::GameObject>> m_SceneObjsDic;
  std::map<int, engine::Ref<PlayerMoveController>> m_AllPlayerMoveCtrlDic;
  std::map<int, engine::Ref<PlayerMoveController>> m_PetMoveCtrlDic;
  std::map<int, engine::Ref<PlayerMoveController>> m_AllNpcMoveCtrlDic;
  engine::Ref<HeadLookCamera> m_SceneCamera;
  int m_OwnPlayerID = 0;
  engine::Ref<PlayerMoveController> m_OwnPlayerMoveCtrl;
  std::vector<engine::Ref<HeadLookCameraConfigObj>> m_SoundPlayCfgObjList;
  engine::Vector3 m_vLastSyncTargetPos{0.f};
  engine::Ref<engine::GameObject> m_DoorObstacle;
  bool m_GameTownObjShowState = true;
  engine::Ref<GameBase::PoolCtrl> m_GroundEffect;
  bool m_OwnPlayerNeedShadow = false, m_OwnPetNeedShadow = false;
  LoadModelOkFunc m_OnLoadModelOkFunc;

  engine::LuaRef m_ClickObjCallbackSelf;
  engine::LuaFunction m_ClickObjCallbackBegin, m_ClickObjCallbackEnd, m_StopMoveFuncCallback,
      m_SyncOwnPlayerPosFuncCallback, m_ActionDelayOverFuncCallback;
  engine::Ref<engine::Camera> m_currentCam;
  engine::Ray m_Ray;
  std::vector<engine::RaycastHit> m_Hits;
  std::unique_ptr<QXTapRecognizer> m_TapRecognizer;
  std::unique_ptr<QXPanRecognizer> m_PanRecognizer;
  std::unique_ptr<QXTouchPadRecognizer> m_TouchPadRecognizer;
  // Removed recognisers, freed at the next step: a script callback may disable the town while one reports.
  std::vector<std::unique_ptr<QXAbstractGestureRecognizer>> m_RetiredRecognizers;
  bool m_IsPan = false;
  engine::Vector2 m_TouchPan_StartPos{0.f};
  bool m_BeginTouch = false;
  std::function<void(engine::Vector2)> m_PanLeftCallback;

  std::vector<std::shared_ptr<HeadLookCameraConfig>> m_AreaConfigList;
  std::vector<std::shared_ptr<AreaEffectConfig>> m_AreaEffectConfigList;
  bool m_TryCameraAniPlay = false, m_IsCameraAniPlay = false;
  Action m_kPlayAniComplete;
  bool m_IsLeaveHomeAniPlay = false, m_IsGoHomeAniPlay = false;
  bool m_TryHomeDoorOpenAniPlay = false, m_IsHomeDoorOpenAniPlay = false, m_IsHomeDoorCloseAniPlay = false;
};
