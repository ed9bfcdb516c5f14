/*
 * Resolves the listed scene paths into references, then deactivates the whole list; a path that
 * finds nothing is logged and skipped.
 */
#include "scene/DisableGo.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void DisableGo::Start() {
  for (const std::string& path : objectPaths) {
    if (engine::GameObject* found = GetEngine().Find(path, true)) objects.emplace_back(found);
    else engine::LogWarning("[DisableGo] {}: no object \"{}\"", Name(), path);
  }
  objectPaths.clear();
  for (const auto& object : objects)
    if (engine::GameObject* o = object.Get()) o->SetActive(false);
}
