/*
 * Keeps object pools by name, builds them on demand, hands out their instances and drops pools
 * that lie idle. CreateObject takes the whole path: CreatePool finds or builds the pool, Spawn
 * gives an instance, and a PoolCtrl on that instance carries the way back. IsCreateFromAB marks a
 * pool that owes a bundle release, which is paid when the pool is cleared or collected. OnUpdate
 * starts the collection, and idle time is measured in engine time from LastUseTime.
 */
#include "frame/PoolModule.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "frame/BundleLoader.h"
#include "frame/PoolCtrl.h"

#include <algorithm>

namespace GameBase {

double PoolModule::Now() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->Time().time : 0.0;
}

// Returns a borrowed pointer that is good only while something still owns the pool; GetPool
// returns a share in the ownership.
GameObjectPool* PoolModule::Find(const std::string& name) const {
  for (auto& [key, pool] : m_kPools)
    if (key == name) return pool.get();
  return nullptr;
}

PoolModule::PoolPtr PoolModule::GetPool(const std::string& name) const {
  for (auto& [key, pool] : m_kPools)
    if (key == name) return pool;
  return nullptr;
}

engine::GameObjectTemplate* PoolModule::LoadTemplate(const std::string& name) const {
  engine::GameObjectTemplate* prefab = BundleLoader::Get().LoadPrefabSync(name, ReferenceKey);
  if (!prefab) engine::LogError("ResourceManager.Load:null == kPrefab : {}", name);
  return prefab;
}

void PoolModule::ReleaseBundle(const GameObjectPool& pool) const {
  if (pool.IsCreateFromAB) BundleLoader::Get().ReleaseResource(pool.Name(), ReferenceKey);
}

// For a name that already has a pool, the count, flag, parent and init function are ignored. The
// given template is used only when the pool has lost its own.
PoolModule::PoolPtr PoolModule::CreatePool(const std::string& _sName, engine::GameObjectTemplate* _kPrefab, int _iCount,
                                           bool _bSetActiveRecursively, engine::GameObject* _kParent,
                                           GameObjectPool::InitializeFunc _kInitFunc) {
  PoolPtr pool = GetPool(_sName);
  if (pool) {
    if (!pool->Prefab()) {
      engine::GameObjectTemplate* prefab = _kPrefab;
      if (!prefab) {
        // The pool holds at most one "_Pool" reference, the one Clear gives back: a pool that already holds
        // it re-reads without a key; one that never had it takes it now and will give it back.
        prefab = BundleLoader::Get().LoadPrefabSync(_sName, pool->IsCreateFromAB ? "" : ReferenceKey);
        if (!prefab) engine::LogError("ResourceManager.Load:null == kPrefab : {}", _sName);
        else pool->IsCreateFromAB = true;
      }
      pool->SetPrefab(prefab);
    }
    ++pool->RefCount;
  } else {
    // Becomes true only when the template is loaded here. A template passed in by the caller took
    // no bundle reference, so none must be given back for it.
    bool fromBundle = false;
    if (!_kPrefab) {
      _kPrefab = LoadTemplate(_sName);
      if (!_kPrefab) return nullptr;
      fromBundle = true;
    }
    pool = std::make_shared<GameObjectPool>(_sName, _kPrefab, _iCount, std::move(_kInitFunc), _bSetActiveRecursively,
                                            _kParent, fromBundle);
    m_kPools.emplace_back(_sName, pool);
  }
  // Every successful request, for a new or an existing pool, restarts the idle time that GCPool
  // measures.
  pool->LastUseTime = Now();
  return pool;
}

engine::GameObject* PoolModule::CreateObject(const std::string& _sName, engine::GameObjectTemplate* _kObject,
                                             bool _bSetActiveRecursively, const engine::Vector3& _kPos,
                                             const engine::Quaternion& _kRotation, engine::GameObject* _kParent) {
  if (!_kParent) {
    // The default parent is found or made on first need and kept; if it has been destroyed, the
    // next call does this again.
    if (!m_kPoolRoot) {
      engine::Engine* engine = engine::Engine::Current();
      engine::GameObject* root = engine ? engine->Find("PoolRoot") : nullptr;
      m_kPoolRoot = root ? root : (engine ? engine->CreateObject("PoolRoot") : nullptr);
    }
    _kParent = m_kPoolRoot.Get();
  }
  PoolPtr pool = CreatePool(_sName, _kObject, 0, _bSetActiveRecursively, _kParent, nullptr);
  if (!pool) {
    engine::LogError("CreatePool null : {}", _sName);
    return nullptr;
  }
  engine::GameObject* instance = pool->Spawn(_kPos, _kRotation);
  if (!instance) {
    engine::LogError("CreateObject null : {}", _sName);
    return nullptr;
  }
  PoolCtrl* ctrl = instance->GetComponent<PoolCtrl>();
  if (!ctrl) ctrl = instance->AddComponent<PoolCtrl>();
  // The delegate holds the pool weakly, so an instance still in use doesn't keep a removed pool
  // alive. Releasing such an instance later just gives false.
  std::weak_ptr<GameObjectPool> weak = pool;
  ctrl->SetReleaseFunc([weak](engine::GameObject* o) {
    PoolPtr p = weak.lock();
    return p && p->UnSpawn(o);
  });
  // Needed at each spawn, because a release clears the in-use mark. False means that a battle
  // pause doesn't hold up a timed release of this instance.
  ctrl->Initialize(false);
  return instance;
}

void PoolModule::CreateGameObjectPool(const std::string& _sName, engine::GameObjectTemplate* _kPrefab, int _iCount,
                                      bool _bSetActiveRecursively, engine::GameObject* _kParent,
                                      GameObjectPool::InitializeFunc _kInitFunc, bool _bIsCreateFromAB) {
  if (!_kPrefab) {
    engine::LogError("CreateGameObjectPool[{}]: null == _kPrefab", _sName);
    return;
  }
  auto pool = std::make_shared<GameObjectPool>(_sName, _kPrefab, _iCount, std::move(_kInitFunc), _bSetActiveRecursively,
                                               _kParent, _bIsCreateFromAB);
  auto it = std::find_if(m_kPools.begin(), m_kPools.end(), [&](auto& e) { return e.first == _sName; });
  if (it != m_kPools.end()) it->second = pool;
  else m_kPools.emplace_back(_sName, pool);
  // Called once the pool is in the list, so a callback can already look it up by name.
  InvokeCreateCallback(_sName, *pool);
  pool->LastUseTime = Now();
}

// True only for the first caller under a key, false when others are already waiting for that pool.
bool PoolModule::AddCreateCallback(const std::string& _sKey, CreateCallback _kCallback) {
  auto it = m_kCreateCallback.find(_sKey);
  if (it != m_kCreateCallback.end()) {
    if (_kCallback) it->second.push_back(std::move(_kCallback));
    return false;
  }
  // An empty callback is replaced by one that does nothing, so the key still counts as taken and
  // the next caller gets false.
  m_kCreateCallback[_sKey].push_back(_kCallback ? std::move(_kCallback) : CreateCallback([](GameObjectPool&) {}));
  return true;
}

void PoolModule::InvokeCreateCallback(const std::string& _sKey, GameObjectPool& _kPool) {
  auto it = m_kCreateCallback.find(_sKey);
  if (it == m_kCreateCallback.end()) return;
  // The callbacks are taken out before they run, so each runs once, and one that registers again
  // under the same key waits for the next creation instead of changing the list being walked.
  std::vector<CreateCallback> callbacks = std::move(it->second);
  m_kCreateCallback.erase(it);
  for (auto& callback : callbacks) callback(_kPool);
}

void PoolModule::Clear(bool _bImmediately, const std::string& _sName) {
  auto it = std::find_if(m_kPools.begin(), m_kPools.end(), [&](auto& e) { return e.first == _sName; });
  if (it == m_kPools.end()) return;
  // Out of the map first: the destroy hooks that ClearAll runs may use the pool module.
  PoolPtr pool = it->second;
  m_kPools.erase(it);
  pool->ClearAll(_bImmediately);
  ReleaseBundle(*pool);
}

void PoolModule::Clear(bool _bImmediately) {
  // The list is emptied before any pool is cleared, so a destroy hook that uses the module meets
  // neither a half-cleared pool nor a list changing under this loop.
  std::vector<std::pair<std::string, PoolPtr>> pools = std::move(m_kPools);
  m_kPools.clear();
  for (auto& [name, pool] : pools) {
    pool->ClearAll(_bImmediately);
    ReleaseBundle(*pool);
  }
}

void PoolModule::Release() {
  // Only the instances go back; the pools stay registered and keep their bundle references.
  for (auto& [name, pool] : m_kPools) pool->UnSpawnAll();
}

void PoolModule::OnUpdate() {
  if (!GCPoolActive || static_cast<int>(m_kPools.size()) <= GCAbove) return;
  double now = Now();
  if (now - m_fLastGCTime < GCInterval) return;
  // Set even if nothing turns out to be collectable, so the next attempt waits a full GCInterval.
  m_fLastGCTime = now;
  GCPool(GCTime);
}

void PoolModule::GCPool(double _fGCTime) {
  kReleaseList.clear();
  double now = Now();
  std::vector<PoolPtr> collected;
  for (auto& [name, pool] : m_kPools) {
    // Stops as soon as the pools that would remain are down to GCAbove: with 12 pools and a limit
    // of 10, two are picked at most. The walk follows list order, so idle pools near the front go
    // first, not those idle longest.
    if (static_cast<int>(m_kPools.size() - kReleaseList.size()) <= GCAbove) break;
    // A pool with an instance in use is kept, however long ago it was last asked for.
    if (pool->GetActiveCount() == 0 && now - pool->LastUseTime > _fGCTime) {
      kReleaseList.push_back(name);
      // This share keeps the pool alive after it leaves the list, until its instances and bundle
      // have been released below.
      collected.push_back(pool);
    }
  }
  // Out of the map before their instances go: destroy hooks may use the pool module.
  std::erase_if(m_kPools,
                [&](auto& e) { return std::find(collected.begin(), collected.end(), e.second) != collected.end(); });
  for (const PoolPtr& pool : collected) {
    pool->ClearAll(GCImmediately);
    ReleaseBundle(*pool);
  }
}

}  // namespace GameBase
