/*
 * Instances are made by Clone, either up front in the constructor or on demand in Spawn, and stay
 * listed in m_kAllObjects until ClearAll. Between uses they wait in m_kUnspawnObjects: UnSpawn
 * appends at the back and Spawn takes from the front, so the longest-idle instance is reused
 * first. Both containers hold handles rather than owning pointers, so code that walks the list
 * tests each handle before touching the object.
 */
#include "frame/GameObjectPool.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "frame/AppFacade.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"

#include <algorithm>

namespace GameBase {

GameObjectPool::GameObjectPool(std::string _sName, engine::GameObjectTemplate* _kPrefab, int _iInitialCapcity,
                               InitializeFunc _kInitializeFunc, bool _bSetActiveRecursively,
                               engine::GameObject* _kParent, bool _bIsCreateFromAB)
    : IsCreateFromAB(_bIsCreateFromAB),
      m_sName(std::move(_sName)),
      m_kPrefab(_kPrefab),
      m_kInitializeFunc(std::move(_kInitializeFunc)),
      m_bSetActiveRecursively(_bSetActiveRecursively),
      m_kParent(_kParent) {
  for (int i = 0; i < _iInitialCapcity; ++i) {
    engine::GameObject* instance = Clone(engine::Vector3(0.f), engine::math::Identity());
    if (!instance) {
      engine::Log("GameObjectPool null == kObject");
      continue;
    }
    m_kAllObjects.emplace_back(instance);
    // The initializer runs once per instance, when it is created and before the pool sets its
    // active state; reuse through Spawn does not run it again.
    if (m_kInitializeFunc) m_kInitializeFunc(instance);
    m_kUnspawnObjects.push_back(instance);
    instance->SetActive(false);
  }
}

engine::GameObject* GameObjectPool::Clone(const engine::Vector3& position, const engine::Quaternion& rotation) const {
  engine::GameObjectTemplate* prefab = m_kPrefab.Get();
  engine::Engine* engine = engine::Engine::Current();
  // Creation needs both a live template and a current engine; without either the caller gets null
  // and must skip the instance.
  if (!prefab || !engine) return nullptr;
  engine::GameObject* instance = prefab->Instantiate(*engine, m_kParent.Get());
  if (!instance) return nullptr;
  instance->GetTransform().SetPosition(position);
  instance->GetTransform().SetRotation(rotation);
  return instance;
}

engine::GameObject* GameObjectPool::Spawn(const engine::Vector3& _kPosition, const engine::Quaternion& _kRotation) {
  if (!m_kUnspawnObjects.empty()) {
    engine::Ref<engine::GameObject> free = m_kUnspawnObjects.front();
    m_kUnspawnObjects.pop_front();
    if (engine::GameObject* instance = free.Get()) {
      instance->GetTransform().SetPosition(_kPosition);
      instance->GetTransform().SetRotation(_kRotation);
      SetActive(instance, true);
    }
    return free.Get();
  }
  engine::GameObject* instance = Clone(_kPosition, _kRotation);
  if (!instance) {
    engine::LogError("Spawnnull == kObject AvailableObjects.Count:{}", m_kUnspawnObjects.size());
    return nullptr;
  }
  m_kAllObjects.emplace_back(instance);
  if (m_kInitializeFunc) m_kInitializeFunc(instance);
  SetActive(instance, true);
  return instance;
}

void GameObjectPool::SetActive(engine::GameObject* _kObject, bool _bActive) const {
  if (!_kObject || _kObject->IsDestroying()) return;
  _kObject->SetActive(_bActive);
  // Only activation recurses. Deactivating clears the flag of the top object alone, so the
  // children keep their own flags.
  if (!m_bSetActiveRecursively || !_bActive) return;
  for (engine::GameObject* child : _kObject->Children()) SetActive(child, true);
}

bool GameObjectPool::UnSpawn(engine::GameObject* _kObject) {
  if (!_kObject) return false;
  engine::Ref<engine::GameObject> ref(_kObject);
  // The queue is searched by handle id, so a second return of the same instance is refused and
  // cannot be queued twice and handed to two users.
  if (m_kUnspawnObjects.contains(ref.Id())) {
    engine::LogError("Object has UnSpawn!{}", _kObject ? _kObject->Name() : std::string());
    if (LuaManager* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua))
      lua->DoString("Debug.LogError(debug.traceback())");
    return false;
  }
  m_kUnspawnObjects.push_back(ref);
  // The user may have moved the instance elsewhere in the hierarchy, so it goes back under the
  // pool's parent.
  _kObject->SetParent(m_kParent.Get(), true);
  _kObject->SetActive(false);
  return true;
}

void GameObjectPool::PrePopulate(int _iCount) {
  // All instances are taken before the first is given back; returning each at once would just
  // cycle the same one. With 2 free and a count of 5, Spawn empties the queue, clones 3 more, and
  // 5 are free at the end.
  std::vector<engine::GameObject*> taken;
  for (int i = 0; i < _iCount; ++i) {
    engine::GameObject* instance = Spawn(engine::Vector3(0.f), engine::math::Identity());
    if (instance) instance->SetActive(false);
    taken.push_back(instance);
  }
  for (engine::GameObject* instance : taken)
    if (instance) UnSpawn(instance);
}

void GameObjectPool::UnSpawnAll() {
  // UnSpawn does not grow the list, so walking it by index is safe.
  for (size_t i = 0; i < m_kAllObjects.size(); ++i) {
    engine::GameObject* instance = m_kAllObjects[i].Get();
    if (!instance) {
      engine::LogError("[UnSpawnAll]error:{}", m_sName);
      continue;
    }
    // Queued instances are inactive, so this test keeps them away from UnSpawn, which would log
    // each as a duplicate.
    if (instance->ActiveSelf()) UnSpawn(instance);
  }
}

void GameObjectPool::ClearAll(bool _bImmediately) {
  // Instances still in use are destroyed too, and with both containers emptied every count returns
  // to 0.
  m_kUnspawnObjects.clear();
  for (auto& ref : m_kAllObjects) {
    engine::GameObject* instance = ref.Get();
    if (!instance) continue;
    if (_bImmediately) instance->GetEngine().DestroyImmediate(instance);
    else instance->GetEngine().Destroy(instance);
  }
  m_kAllObjects.clear();
}

void GameObjectPool::ForEach(const Excute& _kExcute, bool _bActiveOnly) const {
  if (!_kExcute) return;
  for (const auto& ref : m_kAllObjects) {
    engine::GameObject* instance = ref.Get();
    // Without _bActiveOnly the callback also receives null for destroyed instances. The callback
    // must not spawn or clear, since changing the vector would invalidate this loop's iterators.
    if (_bActiveOnly && !(instance && instance->ActiveInHierarchy())) continue;
    _kExcute(instance);
  }
}

}  // namespace GameBase
