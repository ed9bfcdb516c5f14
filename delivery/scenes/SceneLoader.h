#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Routine.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One engine scene of the scene scheduler: loaded additively (from its bundle when the engine cannot build
// it yet), hidden and shown through its root objects, unloaded by name.
class SceneLoader : public std::enable_shared_from_this<SceneLoader> {
 public:
  explicit SceneLoader(std::string name) : SceneName(std::move(name)) {}

  // The load routine; a scene that cannot be loaded stays not loaded (logged).
  engine::Routine Load();
  void Unload();
  // Unload without the engine's unload: for a scene the engine has already taken away.
  void Forget();
  // Activates or deactivates each root object whose own state differs; nothing while not loaded.
  void SetVisible(bool visible);
  // The scene's root objects as they were when first asked after the load (still living ones only).
  std::vector<engine::GameObject*> Roots();

  const std::string SceneName;
  bool isAssetbundleScene = false;
  bool IsLoaded = false;
  float LoadProgress = 0;

 private:
  std::shared_ptr<engine::SceneLoadOperation> m_kLoadAsynOp;
  std::optional<std::vector<engine::Ref<engine::GameObject>>> roots_;
};

// A scene group, also used for computed scene sets: loaders in insertion order without repeats.
class SceneBundle {
 public:
  static const SceneBundle EMPTY;

  void Add(const std::shared_ptr<SceneLoader>& loader);
  bool Contains(const SceneLoader* loader) const;
  const std::vector<std::shared_ptr<SceneLoader>>& Loaders() const { return m_kLoaders; }

  // The loaders of `b`, then those of `a` not yet there.
  static SceneBundle Union(const SceneBundle& a, const SceneBundle& b);
  static SceneBundle Intersection(const SceneBundle& a, const SceneBundle& b);
  // The symmetric difference: those of `a` not in `b`, then those of `b` not in `a`.
  static SceneBundle Difference(const SceneBundle& a, const SceneBundle& b);

  bool IsLoaded() const;
  // The mean progress of the loaders; 1 for an empty set.
  float Progress() const;
  void SetVisible(bool visible) const;
  // Loads the loaders that are not loaded, one after another in set order.
  engine::Routine Load() const;

  std::shared_ptr<SceneLoader> MainScene;
  bool NeedPreload = false;

 private:
  std::vector<std::shared_ptr<SceneLoader>> m_kLoaders;
};
