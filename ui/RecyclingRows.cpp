/*
 * Lends list rows from a named object pool and takes them back. A list makes its pool once and
 * keeps the returned name, takes and releases rows while it scrolls, and finally discards the pool
 * by that name. Each row carries a PoolCtrl whose release function leads back to the pool it came
 * from.
 */
#include "ui/RecyclingRows.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/AppFacade.h"
#include "frame/GameManager.h"
#include "frame/ManagerName.h"
#include "frame/ModuleName.h"
#include "frame/PoolModule.h"

namespace RecyclingRows {
namespace {

GameBase::PoolModule* Pools() {
  auto* gm = AppFacade::Instance().GetManager<GameManager>(ManagerName::Game);
  return gm ? gm->FindGameModule<GameBase::PoolModule>(ModuleName::Pool) : nullptr;
}

}  // namespace

std::shared_ptr<GameBase::GameObjectPool> MakePool(engine::GameObjectTemplate& prefab, int64_t instanceId,
                                                   engine::GameObject& parent, std::string& poolName, int preload) {
  GameBase::PoolModule* pools = Pools();
  if (!pools) {
    engine::LogError("no PoolModule for the list pool of " + prefab.Name());
    return nullptr;
  }
  // The instance id keeps two lists with the same template apart: "Row" with id 42 gives "Row42".
  // The name is handed back because Discard needs it.
  poolName = prefab.Name() + std::to_string(instanceId);
  return pools->CreatePool(poolName, &prefab, preload, false, &parent, nullptr);
}

GameBase::PoolCtrl* Take(GameBase::GameObjectPool& pool, const std::string& prefabName, int index, std::string& name) {
  GameBase::PoolCtrl* ctrl = Take(pool);
  if (!ctrl) return nullptr;
  // Assigning and appending in the caller's string reuses its storage from row to row.
  name.assign(prefabName);
  name += std::to_string(index);
  ctrl->GetGameObject().SetName(name);
  return ctrl;
}

GameBase::PoolCtrl* Take(GameBase::GameObjectPool& pool) {
  engine::GameObject* row = pool.Spawn(engine::Vector3(0.f), engine::math::Identity());
  if (!row) return nullptr;
  row->GetTransform().SetLocalScale(engine::Vector3(1.f));
  row->GetTransform().SetLocalPosition(engine::Vector3(0.f));
  auto* ctrl = row->GetComponent<GameBase::PoolCtrl>();
  // Added when a row has none; a row that comes back from the pool with one keeps it.
  if (!ctrl) ctrl = row->AddComponent<GameBase::PoolCtrl>();
  // The row holds a handle rather than the pool itself, so a release after the pool is gone
  // returns false.
  engine::Ref<GameBase::GameObjectPool> held(&pool);
  ctrl->SetReleaseFunc([held](engine::GameObject* o) {
    GameBase::GameObjectPool* p = held.Get();
    return p && p->UnSpawn(o);
  });
  ctrl->Initialize(false);
  return ctrl;
}

void Release(engine::Ref<GameBase::PoolCtrl>& handle, const std::string& prefabName) {
  // Renamed first, because the release below clears the handle.
  if (GameBase::PoolCtrl* ctrl = handle.Get()) ctrl->GetGameObject().SetName(prefabName);
  Release(handle);
}

void Release(engine::Ref<GameBase::PoolCtrl>& handle) {
  if (GameBase::PoolCtrl* ctrl = handle.Get()) ctrl->Release();
  handle.Reset();
}

void Discard(const std::string& poolName) {
  // An empty name means that no pool was made.
  if (poolName.empty()) return;
  if (GameBase::PoolModule* pools = Pools()) pools->Clear(false, poolName);
}

}  // namespace RecyclingRows
