#pragma once

#include "battle/BattleEvent.h"
#include "engine/core/GameObject.h"
#include "frame/PoolCtrl.h"

#include <string>

namespace engine {
class GameObjectTemplate;
}

class BattleCamera;
class OrvoActorCtrl;
class OrvoCmtTimeLineCtrl;
class TouchCamera;

enum class PlayTimeLineMode { DEFAULT_MODE = 0, DUNGEON_MODE = 1 };
enum class CameraAnimMode { PLAY = 0, RANDOM = 1, SKIP = 2 };

// The battle stage's static entry point: the parents of pooled battle objects, pooled particle effects,
// the battle-wide pause and stop of timelines, and the local player's force. It holds no battle rules.
class OrvoBattleEngine {
 public:
  // True while the battle stage is paused; pooled objects initialised with pause allowed freeze their
  // timed release meanwhile.
  static bool IsPause;
  // Force id of the local player.
  static int PlayerForce;
  static PauseEvent OnPause;
  static StopEvent OnStop;
  // The scene's battle camera rig, found by GetBattleCameraRoot (empty once its scene is gone; looked for
  // again while its scene group is hidden).
  static engine::Ref<engine::GameObject> m_kBattleCameraRoot;
  static engine::Ref<BattleCamera> m_kBattleCamera;
  static engine::Ref<TouchCamera> m_kTouchCamera;

  // "ActorRoot", "ParticleSystemRoot", "SkillRoot": the cached object, else one found by name (it dies with
  // its scene and is looked up again), else a new one kept across scene loads. Null without an engine.
  static engine::GameObject* GetActorRoot();
  static engine::GameObject* GetPSRoot();
  static engine::GameObject* GetSkillRoot();

  // A pooled particle effect from the pool of that name (made on first use under the position node when
  // following it, else under the particle root), at the node's (or the root's) position, playing, released
  // after the release time unless it is 0. Null (logged) when there is no pool or no object.
  static GameBase::PoolCtrl* CreateEffect(const std::string& _sName, engine::GameObject* _kPosNode = nullptr,
                                          bool _bIsFollow = false, float _fReleaseTime = 15.f,
                                          bool _bAllowPause = false, engine::GameObjectTemplate* _kGo = nullptr);
  // An effect at a world position; null when none was made.
  static GameBase::PoolCtrl* PlayEffectOnPosition(const std::string& _sName, float _fPosX, float _fPosY, float _fPosZ,
                                                  float _fReleaseTime = 15.f);

  // A skill timeline from the pool of that name (made under "SkillRoot" on first use, its template loaded
  // by name), started for the owner and target; it goes back to its pool when it stops. Null (logged) when
  // there is no pool, no object or no OrvoCmtTimeLineCtrl on it (the object then goes back to its pool).
  static OrvoCmtTimeLineCtrl* PlayTimeLine(const std::string& _sName, engine::GameObject* _kOwner,
                                           engine::GameObject* _kTarget, PlayTimeLineMode _ePlayMode,
                                           bool _bPlayFromLoopStart = false,
                                           CameraAnimMode _eCameraAnimMode = CameraAnimMode::PLAY);

  // The shown scene's "BattleCamera" node, looking up its camera components when they are not known; a rig
  // (or camera node) in a hidden scene group counts as not known. Null (logged) without the node. A missing
  // camera node or component is logged and ends the lookup.
  static engine::GameObject* GetBattleCameraRoot();
  // Switch the orbit camera and the follow camera the last lookup found; nothing without them.
  static void ActiveTouchCamera(bool _bIsActive);
  static void ActiveBattleCamera(bool _bIsActive);
  // Sends the follow camera to preset 1 to 5 ("BattleCamera/Node1_EnemyFront" ...), also while it is
  // disabled; another id, or a preset node missing from the scene, is logged and changes nothing.
  static void CameraLookAtPos(int _iPosID, bool _bImmediate = false);
  // Sends the enabled follow camera onto the actor's model; nothing while it is disabled.
  static void CameraLookAtActor(OrvoActorCtrl* _kActor, bool _bIsEvolution);

  // Sets IsPause and raises OnPause.
  static void Pause(bool _bIsPause);
  // Raises OnStop: every playing timeline stops.
  static void StopAllTimeLine();
  // Stops the timelines, then empties every pool and destroys its objects at once.
  static void Clear();
  // Stops the timelines, then gives every pooled object back; the pools stay.
  static void Release();
};
