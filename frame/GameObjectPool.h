#pragma once

#include "engine/assets/Asset.h"
#include "engine/core/GameObject.h"
#include "frame/FifoQueue.h"

#include <functional>
#include <string>
#include <vector>

namespace GameBase {

// One pool: a template, a first-in first-out queue of free instances and every instance it made. An
// instance is free (queued, inactive, under the parent), in use, or destroyed (listed until ClearAll).
// Handles to a pool turn empty when the last holder drops it.
class GameObjectPool : public engine::Object {
 public:
  using InitializeFunc = std::function<void(engine::GameObject*)>;
  using Excute = std::function<void(engine::GameObject*)>;

  // Pre-creates `_iInitialCapcity` free instances under `_kParent` (every caller gives a parent).
  GameObjectPool(std::string _sName, engine::GameObjectTemplate* _kPrefab, int _iInitialCapcity,
                 InitializeFunc _kInitializeFunc, bool _bSetActiveRecursively, engine::GameObject* _kParent,
                 bool _bIsCreateFromAB);

  // A free instance placed at the pose and activated, else a new clone; null (logged) when the queue is
  // empty and the template is gone.
  engine::GameObject* Spawn(const engine::Vector3& _kPosition, const engine::Quaternion& _kRotation);
  // Gives an instance back; false (logged with the script traceback) when it already was free.
  bool UnSpawn(engine::GameObject* _kObject);
  // At least `_iCount` instances exist afterwards, and those taken for it are free again.
  void PrePopulate(int _iCount);
  // Gives back every listed instance that is active by its own flag.
  void UnSpawnAll();
  // Destroys every instance (at once, or at the end of the frame); the template and settings remain.
  void ClearAll(bool _bImmediately);
  void SetActive(engine::GameObject* _kObject, bool _bActive) const;
  void ForEach(const Excute& _kExcute, bool _bActiveOnly) const;

  int GetActiveCount() const { return static_cast<int>(m_kAllObjects.size() - m_kUnspawnObjects.size()); }
  int GetAvailableCount() const { return static_cast<int>(m_kUnspawnObjects.size()); }
  int GetAllCount() const { return static_cast<int>(m_kAllObjects.size()); }
  const FifoQueue<engine::Ref<engine::GameObject>>& GetUnspawnObjects() const { return m_kUnspawnObjects; }
  const std::vector<engine::Ref<engine::GameObject>>& GetAllObjects() const { return m_kAllObjects; }
  const std::string& Name() const { return m_sName; }
  engine::GameObjectTemplate* Prefab() const { return m_kPrefab.Get(); }
  void SetPrefab(engine::GameObjectTemplate* prefab) { m_kPrefab = prefab; }
  engine::GameObject* Parent() const { return m_kParent.Get(); }

  int RefCount = 0;
  double LastUseTime = 0;
  bool IsCreateFromAB = false;

 private:
  engine::GameObject* Clone(const engine::Vector3& position, const engine::Quaternion& rotation) const;

  std::string m_sName;
  engine::Ref<engine::GameObjectTemplate> m_kPrefab;
  FifoQueue<engine::Ref<engine::GameObject>> m_kUnspawnObjects;
  std::vector<engine::Ref<engine::GameObject>> m_kAllObjects;
  InitializeFunc m_kInitializeFunc;
  bool m_bSetActiveRecursively;
  engine::Ref<engine::GameObject> m_kParent;
};

}  // namespace GameBase
