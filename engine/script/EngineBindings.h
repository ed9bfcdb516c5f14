#pragma once

#include "engine/script/Lua.h"

namespace engine::script {

// Binds the engine classes scripts use directly: GameObject (name, tag, layer, activeSelf,
// activeInHierarchy, SetActive, parent, childCount, GetChild, Find, GetInstanceID, GameObject(name),
// GameObject.FindByName, GameObject.Destroy) and Component (gameObject, enabled). Scripts reach transforms
// through their objects.
void BindEngineClasses(lua_State* L);

}  // namespace engine::script
