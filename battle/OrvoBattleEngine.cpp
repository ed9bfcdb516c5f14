#include "battle/OrvoBattleEngine.h"

#include "battle/ActiveTree.h"
#include "battle/OrvoCmtTimeLineCtrl.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "frame/GameManager.h"
#include "frame/LuaHelper.h"
#include "frame/PoolModule.h"

bool OrvoBattleEngine::IsPause = false;
int OrvoBattleEngine::PlayerForce = 0;
PauseEvent OrvoBattleEngine::OnPause;
StopEvent OrvoBattleEngine::OnStop;

namespace {

engine::Ref<engine::GameObject> g_actorRoot;
engine::Ref<engine::GameObject> g_psRoot;
engine::Ref<engine::GameObject> g_skillRoot;

engine::GameObject* FindOrMake(engine::Ref<engine::GameObject>& cache, const char* name) {
  if (cache) return cache.Get();
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return nullptr;
  engine::GameObject* root = engine->Find(name);
  if (!root) {
    root = engine->CreateObject(name);
    engine->DontDestroyOnLoad(root);
  }
  cache = root;
  return root;
}

GameBase::PoolModule* Pools() {
  GameManager* gm = Lumbra::LuaHelper::GetGameManager();
  return gm ? dynamic_cast<GameBase::PoolModule*>(gm->FindGameModule("PoolModule")) : nullptr;
}

// The release function of a pooled object: back to its pool while the pool lives.
// A handle rather than a weak pointer: the function then fits in place and a spawn allocates nothing.
GameBase::PoolCtrl::ReleaseFunc GiveBackTo(const std::shared_ptr<GameBase::GameObjectPool>& pool) {
  engine::Ref<GameBase::GameObjectPool> handle(pool.get());
  return [handle](engine::GameObject* o) {
    GameBase::GameObjectPool* p = handle.Get();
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
  if (!ctrl) ctrl = object->AddComponent<GameBase::PoolCtrl>();
  ctrl->SetReleaseFunc(GiveBackTo(pool));
  ctrl->Initialize(_bAllowPause);
  ForEachActiveInTree<engine::ParticleSystem>(*object, [](engine::ParticleSystem& ps) { ps.Play(false); });
  if (_fReleaseTime != 0) ctrl->Release(_fReleaseTime);
  return ctrl;
}

GameBase::PoolCtrl* OrvoBattleEngine::PlayEffectOnPosition(const std::string& _sName, float _fPosX, float _fPosY,
                                                           float _fPosZ, float _fReleaseTime) {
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
  auto* ctrl = object->GetComponent<OrvoCmtTimeLineCtrl>();
  if (!ctrl) {
    engine::LogError("[PlayTimeLine]no OrvoCmtTimeLineCtrl:{}", _sName);
    // Given back, so the pool does not lose the object.
    pool->UnSpawn(object);
    return nullptr;
  }
  ctrl->SetReleaseFunc(GiveBackTo(pool));
  ctrl->Initialize(_kOwner, _kTarget, _ePlayMode, _bPlayFromLoopStart, _eCameraAnimMode);
  return ctrl;
}

void OrvoBattleEngine::Pause(bool _bIsPause) {
  IsPause = _bIsPause;
  OnPause.Raise(_bIsPause);
}

void OrvoBattleEngine::StopAllTimeLine() { OnStop.Raise(); }

void OrvoBattleEngine::Clear() {
  StopAllTimeLine();
  if (GameBase::PoolModule* pools = Pools()) pools->Clear(true);
}

void OrvoBattleEngine::Release() {
  StopAllTimeLine();
  if (GameBase::PoolModule* pools = Pools()) pools->Release();
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  OrvoBattleEngine::IsPause = false;
  OrvoBattleEngine::PlayerForce = 0;
  OrvoBattleEngine::OnPause = {};
  OrvoBattleEngine::OnStop = {};
});
}  // namespace
