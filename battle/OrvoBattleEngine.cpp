/*
 * Starts pooled effects and timelines, finds and steers the battle cameras, and broadcasts pause
 * and stop. CreateEffect and PlayTimeLine both take a pool by name, spawn an object from it and
 * hand its controller a function that returns it to that pool. The camera calls work on handles
 * that GetBattleCameraRoot fills, so it has to run first; until then they do nothing. All state is
 * static and shared by the whole process, and a reset hook at the end restores it.
 */
#include "battle/OrvoBattleEngine.h"

#include "battle/ActiveTree.h"
#include "battle/BattleCamera.h"
#include "battle/TouchCamera.h"
#include "scene/OrvoActorCtrl.h"
#include "battle/OrvoCmtTimeLineCtrl.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/PoolModule.h"

engine::Ref<engine::GameObject> OrvoBattleEngine::m_kBattleCameraRoot;
engine::Ref<BattleCamera> OrvoBattleEngine::m_kBattleCamera;
engine::Ref<TouchCamera> OrvoBattleEngine::m_kTouchCamera;
bool OrvoBattleEngine::IsPause = false;
int OrvoBattleEngine::PlayerForce = 0;
PauseEvent OrvoBattleEngine::OnPause;
StopEvent OrvoBattleEngine::OnStop;

namespace {

engine::Ref<engine::GameObject> g_actorRoot;
engine::Ref<engine::GameObject> g_psRoot;
engine::Ref<engine::GameObject> g_skillRoot;

engine::GameObject* FindOrMake(engine::Ref<engine::GameObject>& cache, const char* name) {
  // The handle reads null once its object is destroyed, and the lookup then starts over.
  if (cache) return cache.Get();
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return nullptr;
  engine::GameObject* root = engine->Find(name);
  if (!root) {
    root = engine->CreateObject(name);
    // Only a root created here is kept across scene loads; one found in a scene is left as that
    // scene set it up.
    engine->DontDestroyOnLoad(root);
  }
  cache = root;
  return root;
}

GameBase::PoolModule* Pools() {
  GameManager* gm = Lumbra::LuaHelper::GetGameManager();
  // Null without a game manager or without the module, so callers check before use.
  return gm ? dynamic_cast<GameBase::PoolModule*>(gm->FindGameModule("PoolModule")) : nullptr;
}

// The release function of a pooled object: back to its pool while the pool lives.
// A handle rather than a weak pointer: the function then fits in place and a spawn allocates nothing.
GameBase::PoolCtrl::ReleaseFunc GiveBackTo(const std::shared_ptr<GameBase::GameObjectPool>& pool) {
  engine::Ref<GameBase::GameObjectPool> handle(pool.get());
  return [handle](engine::GameObject* o) {
    GameBase::GameObjectPool* p = handle.Get();
    // Answers false when the pool is gone or does not take the object back.
    return p && p->UnSpawn(o);
  };
}

}  // namespace

engine::GameObject* OrvoBattleEngine::GetActorRoot() { return FindOrMake(g_actorRoot, "ActorRoot"); }
engine::GameObject* OrvoBattleEngine::GetPSRoot() { return FindOrMake(g_psRoot, "ParticleSystemRoot"); }
engine::GameObject* OrvoBattleEngine::GetSkillRoot() { return FindOrMake(g_skillRoot, "SkillRoot"); }

GameBase::PoolCtrl* OrvoBattleEngine::CreateEffect(const std::string& _sName, engine::GameObject* _kPosNode,
                                                   bool _bIsFollow, float _fReleaseTime, bool _bAllowPause,
                                                   engine::GameObjectTemplate* _kGo) {
  engine::GameObject* psRoot = GetPSRoot();
  // A following effect hangs under the node and moves with it. Otherwise it goes under the
  // particle root and takes only its starting position from the node.
  engine::GameObject* parent = _bIsFollow && _kPosNode ? _kPosNode : psRoot;
  GameBase::PoolModule* pools = Pools();
  std::shared_ptr<GameBase::GameObjectPool> pool =
      pools ? pools->CreatePool(_sName, _kGo, 1, false, parent, nullptr) : nullptr;
  if (!pool) {
    engine::LogError("CreateEffect:kPool == null");
    return nullptr;
  }
  engine::GameObject* at = _kPosNode ? _kPosNode : psRoot;
  engine::Vector3 position = at ? at->GetTransform().Position() : engine::Vector3(0.f);
  engine::GameObject* object = pool->Spawn(position, engine::math::Identity());
  if (!object) {
    engine::LogError("Create ParticleSystem Spawn failed:{}", _sName);
    return nullptr;
  }
  auto* ctrl = object->GetComponent<GameBase::PoolCtrl>();
  // An object that has been through the pool before may still carry its controller, which is then
  // used again.
  if (!ctrl) ctrl = object->AddComponent<GameBase::PoolCtrl>();
  // Set before the timed release below is started, since the release needs it to bring the object
  // back to the pool.
  ctrl->SetReleaseFunc(GiveBackTo(pool));
  ctrl->Initialize(_bAllowPause);
  ForEachActiveInTree<engine::ParticleSystem>(*object, [](engine::ParticleSystem& ps) { ps.Play(false); });
  // A time of 0 starts no timer: the effect stays out until the caller releases it through the
  // returned controller.
  if (_fReleaseTime != 0) ctrl->Release(_fReleaseTime);
  return ctrl;
}

GameBase::PoolCtrl* OrvoBattleEngine::PlayEffectOnPosition(const std::string& _sName, float _fPosX, float _fPosY,
                                                           float _fPosZ, float _fReleaseTime) {
  // With no node the effect spawns at the particle root and is moved to the wanted point right
  // after.
  GameBase::PoolCtrl* effect = CreateEffect(_sName, nullptr, false, _fReleaseTime, false, nullptr);
  if (effect) effect->GetTransform().SetPosition({_fPosX, _fPosY, _fPosZ});
  return effect;
}

OrvoCmtTimeLineCtrl* OrvoBattleEngine::PlayTimeLine(const std::string& _sName, engine::GameObject* _kOwner,
                                                    engine::GameObject* _kTarget, PlayTimeLineMode _ePlayMode,
                                                    bool _bPlayFromLoopStart, CameraAnimMode _eCameraAnimMode) {
  engine::GameObject* skillRoot = GetSkillRoot();
  GameBase::PoolModule* pools = Pools();
  std::shared_ptr<GameBase::GameObjectPool> pool =
      pools ? pools->CreatePool(_sName, nullptr, 1, false, skillRoot, nullptr) : nullptr;
  if (!pool) {
    engine::LogError("[PlayTimeLine]PlayTimeLine:kPool == null");
    return nullptr;
  }
  engine::Vector3 at = skillRoot ? skillRoot->GetTransform().Position() : engine::Vector3(0.f);
  engine::GameObject* object = pool->Spawn(at, engine::math::Identity());
  if (!object) {
    engine::LogError("[PlayTimeLine]Create TimeLine Spawn failed:{}", _sName);
    return nullptr;
  }
  // Unlike an effect's controller, this one is not added when missing, because it holds the
  // commands to play.
  auto* ctrl = object->GetComponent<OrvoCmtTimeLineCtrl>();
  if (!ctrl) {
    engine::LogError("[PlayTimeLine]no OrvoCmtTimeLineCtrl:{}", _sName);
    // Given back, so the pool does not lose the object.
    pool->UnSpawn(object);
    return nullptr;
  }
  // Comes before Initialize, so the timeline has its way back to the pool from the moment it
  // starts.
  ctrl->SetReleaseFunc(GiveBackTo(pool));
  ctrl->Initialize(_kOwner, _kTarget, _ePlayMode, _bPlayFromLoopStart, _eCameraAnimMode);
  return ctrl;
}

engine::GameObject* OrvoBattleEngine::GetBattleCameraRoot() {
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return nullptr;
  // A rig in a hidden scene group counts as missing: switches hide scenes without unloading them, and the
  // shown group's own rig is the one to act on.
  auto inPlay = [](engine::GameObject* o) { return o && o->ActiveInHierarchy(); };
  if (!inPlay(m_kBattleCameraRoot.Get())) m_kBattleCameraRoot = engine->Find("BattleCamera");
  if (BattleCamera* follow = m_kBattleCamera.Get(); follow && !inPlay(&follow->GetGameObject())) {
    // Both handles come from the same camera node, so they are dropped together and looked up
    // again below.
    m_kBattleCamera = nullptr;
    m_kTouchCamera = nullptr;
  }
  if (!m_kBattleCameraRoot) {
    engine::LogError("[GetBattleCameraRoot]no BattleCamera node in this scene");
    return nullptr;
  }
  // The camera node is searched only while no BattleCamera is held. Failures in this part are
  // logged, but the root is still returned, so a caller with a root cannot count on having a
  // camera.
  if (!m_kBattleCamera) {
    engine::GameObject* node = engine->Find("BattleCamera/CameraNode/Camera");
    if (!node) {
      engine::LogError("[GetBattleCamera]no BattleCamera/CameraNode/Camera node in this scene");
    } else if (!(m_kBattleCamera = node->GetComponent<BattleCamera>())) {
      engine::LogError("[GetBattleCamera]no BattleCamera component on camera node");
    } else if (!(m_kTouchCamera = node->GetComponent<TouchCamera>())) {
      engine::LogError("[GetBattleCamera]no TouchCamera component on camera node");
    }
  }
  return m_kBattleCameraRoot.Get();
}

void OrvoBattleEngine::ActiveTouchCamera(bool _bIsActive) {
  if (TouchCamera* camera = m_kTouchCamera.Get()) camera->Active(_bIsActive);
}

void OrvoBattleEngine::ActiveBattleCamera(bool _bIsActive) {
  if (BattleCamera* camera = m_kBattleCamera.Get()) camera->SetEnabled(_bIsActive);
}

void OrvoBattleEngine::CameraLookAtPos(int _iPosID, bool _bImmediate) {
  static const char* const kPresets[] = {"BattleCamera/Node1_EnemyFront", "BattleCamera/Node2_Default",
                                         "BattleCamera/Node3_SelfRangeAttack", "BattleCamera/Node4_WinSelfFront",
                                         "BattleCamera/Node5_BattleTactics"};
  // Positions count from 1: 2 picks index 1, Node2_Default.
  if (_iPosID < 1 || _iPosID > 5) {
    engine::LogError("[CameraLookAtPos]pos is out of range");
    return;
  }
  BattleCamera* camera = m_kBattleCamera.Get();
  engine::Engine* engine = engine::Engine::Current();
  if (!camera || !engine) return;
  engine::GameObject* node = engine->Find(kPresets[_iPosID - 1]);
  if (!node) {
    engine::LogError("[GetBattleCamera]no target pos:{}", _iPosID);
    return;
  }
  camera->CameraLook(node, false, _bImmediate);
}

void OrvoBattleEngine::CameraLookAtActor(OrvoActorCtrl* _kActor, bool _bIsEvolution) {
  BattleCamera* camera = m_kBattleCamera.Get();
  // A disabled battle camera is left alone here, while CameraLookAtPos passes its request on
  // regardless of that state.
  if (!camera || !_kActor || !camera->Enabled()) return;
  // The model's root object: the models have no node named after the ROOT socket.
  camera->CameraLook(&_kActor->GetGameObject(), _bIsEvolution, false);
}

void OrvoBattleEngine::Pause(bool _bIsPause) {
  // Set before the handlers run, so one that reads IsPause sees the new value. Repeating the same
  // value raises the event again.
  IsPause = _bIsPause;
  OnPause.Raise(_bIsPause);
}

// Raise works on a copy of the list, so a timeline may unsubscribe while it is being stopped.
void OrvoBattleEngine::StopAllTimeLine() { OnStop.Raise(); }

void OrvoBattleEngine::Clear() {
  // Timelines stop while their pools still exist; once a pool is gone, the release function can no
  // longer give an object back.
  StopAllTimeLine();
  if (GameBase::PoolModule* pools = Pools()) pools->Clear(true);
}

void OrvoBattleEngine::Release() {
  // The same order as in Clear, for the same reason: stop first, then let go of the pools.
  StopAllTimeLine();
  if (GameBase::PoolModule* pools = Pools()) pools->Release();
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  OrvoBattleEngine::IsPause = false;
  OrvoBattleEngine::PlayerForce = 0;
  // A fresh event has no subscribers and numbers them from 1 again, so an id kept from before the
  // reset must not be passed to Remove: it could match a new subscription.
  OrvoBattleEngine::OnPause = {};
  OrvoBattleEngine::OnStop = {};
  OrvoBattleEngine::m_kBattleCameraRoot = nullptr;
  OrvoBattleEngine::m_kBattleCamera = nullptr;
  OrvoBattleEngine::m_kTouchCamera = nullptr;
});
}  // namespace
