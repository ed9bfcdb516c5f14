#pragma once

#include "engine/assets/Asset.h"
#include "frame/GameObjectPool.h"
#include "frame/PoolCtrl.h"

#include <memory>
#include <string>

// The pooled rows the recycling lists share: each list owns a pool named template name + its instance id.
namespace RecyclingRows {

// The list's pool under the content (`preload` rows); null (logged) when there is no pool module.
std::shared_ptr<GameBase::GameObjectPool> MakePool(engine::GameObjectTemplate& prefab, int64_t instanceId,
                                                   engine::GameObject& parent, std::string& poolName, int preload = 4);
// A row from the pool at local scale 1 and position 0 with a ready handle that gives it back; null when
// the pool cannot make one.
GameBase::PoolCtrl* Take(GameBase::GameObjectPool& pool);
// The same, the row named template name + index. `name` is scratch space for the name.
GameBase::PoolCtrl* Take(GameBase::GameObjectPool& pool, const std::string& prefabName, int index, std::string& name);
// Gives the handle's row back to its pool and clears the handle.
void Release(engine::Ref<GameBase::PoolCtrl>& handle);
// The same, the row renamed to the template's name.
void Release(engine::Ref<GameBase::PoolCtrl>& handle, const std::string& prefabName);
// A list part's name for the missing-parts message: "null" when it is missing.
template <class T>
std::string Describe(const T* part) {
  return part ? part->Name() : "null";
}
// Discards the pool by name at the end of the frame.
void Discard(const std::string& poolName);

}  // namespace RecyclingRows
