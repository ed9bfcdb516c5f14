#pragma once

#include "engine/assets/Asset.h"
#include "frame/GameObjectPool.h"
#include "frame/PoolCtrl.h"

#include <memory>
#include <string>

// The pooled rows the recycling lists share: each list owns a pool named template name + its instance id.
namespace RecyclingRows {

// The list's pool under the content, preload 4; null (logged) when there is no pool module or template.
std::shared_ptr<GameBase::GameObjectPool> MakePool(engine::GameObjectTemplate& prefab, int64_t instanceId,
                                                   engine::GameObject& parent, std::string& poolName);
// A row from the pool at local scale 1 and position 0, named template name + index, with a ready handle
// that gives it back; null when the pool cannot make one. `name` is scratch space for the name.
GameBase::PoolCtrl* Take(GameBase::GameObjectPool& pool, const std::string& prefabName, int index, std::string& name);
// Gives the handle's row back to its pool, renames it to the template's name and clears the handle.
void Release(engine::Ref<GameBase::PoolCtrl>& handle, const std::string& prefabName);
// Discards the pool by name at the end of the frame.
void Discard(const std::string& poolName);

}  // namespace RecyclingRows
