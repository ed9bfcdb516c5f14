#pragma once

#include "frame/GameModule.h"
#include "frame/GameObjectPool.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GameBase {

// The pools of the whole client by name (the game module "PoolModule"). Pools are shared by name: only
// the first CreatePool of a name decides its settings.
class PoolModule : public GameModule {
 public:
  using PoolPtr = std::shared_ptr<GameObjectPool>;
  using CreateCallback = std::function<void(GameObjectPool&)>;

  static constexpr const char* ReferenceKey = "_Pool";

  bool GCPoolActive = false;
  bool GCImmediately = true;
  int GCAbove = 5;
  double GCInterval = 30;
  double GCTime = 30;

  // The pool of that name, made when missing (its template loaded from the bundle of that name under
  // "_Pool" when none is given); null (logged) when a new pool has no template.
  PoolPtr CreatePool(const std::string& _sName, engine::GameObjectTemplate* _kPrefab, int _iCount,
                     bool _bSetActiveRecursively, engine::GameObject* _kParent,
                     GameObjectPool::InitializeFunc _kInitFunc);
  // One instance of the named pool with a ready PoolCtrl; null (logged) on failure. Without a parent the
  // pool lives under "PoolRoot".
  engine::GameObject* CreateObject(const std::string& _sName, engine::GameObjectTemplate* _kObject,
                                   bool _bSetActiveRecursively, const engine::Vector3& _kPos,
                                   const engine::Quaternion& _kRotation, engine::GameObject* _kParent);
  // Always makes a new pool under the name (replacing one there) and fires the callbacks waiting for it.
  void CreateGameObjectPool(const std::string& _sName, engine::GameObjectTemplate* _kPrefab, int _iCount,
                            bool _bSetActiveRecursively, engine::GameObject* _kParent,
                            GameObjectPool::InitializeFunc _kInitFunc, bool _bIsCreateFromAB);
  // True when it is the first callback waiting for that name.
  bool AddCreateCallback(const std::string& _sKey, CreateCallback _kCallback);
  void InvokeCreateCallback(const std::string& _sKey, GameObjectPool& _kPool);
  bool CheckPoolExist(const std::string& name) const { return Find(name) != nullptr; }
  PoolPtr GetPool(const std::string& name) const;
  const std::vector<std::pair<std::string, PoolPtr>>& GetPools() const { return m_kPools; }
  // Clears and forgets every pool (giving back their bundle references).
  void Clear(bool _bImmediately);
  void Clear(bool _bImmediately, const std::string& _sName);
  // Gives back every in-use instance of every pool.
  void Release();
  void GCPool(double _fGCTime);
  void GCNow() { GCPool(0); }

  void OnUpdate() override;

 private:
  GameObjectPool* Find(const std::string& name) const;
  engine::GameObjectTemplate* LoadTemplate(const std::string& name) const;
  void ReleaseBundle(const GameObjectPool& pool) const;
  static double Now();

  engine::Ref<engine::GameObject> m_kPoolRoot;
  std::vector<std::pair<std::string, PoolPtr>> m_kPools;  // insertion order
  std::map<std::string, std::vector<CreateCallback>> m_kCreateCallback;
  double m_fLastGCTime = 0;
  std::vector<std::string> kReleaseList;
};

}  // namespace GameBase
