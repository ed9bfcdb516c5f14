#pragma once

#include "engine/assets/Asset.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What the frame asks of the asset-bundle loader (built above the frame, in delivery/). app/ installs the
// real one; until then every read finds nothing.
class BundleLoader {
 public:
  virtual ~BundleLoader() = default;
  static BundleLoader& Get();
  static void Install(std::unique_ptr<BundleLoader> loader);

  // The template `name` from the already loaded bundle of that name, held under `referenceKey` when it is
  // not empty; null (logged by the loader) when the bundle is not loaded.
  virtual engine::GameObjectTemplate* LoadPrefabSync(const std::string& /*name*/, const std::string& /*referenceKey*/) {
    return nullptr;
  }
  // Drops one holder of a loaded bundle; a bundle that is not loaded is ignored.
  virtual void ReleaseResource(const std::string& /*bundleName*/, const std::string& /*referenceKey*/) {}

  // True once the loader itself exists (its own initialisation has run).
  virtual bool Exists() { return false; }
  // The answer of a template load: the template (null when the bundle has none or could not be loaded) and
  // whether the bundle is held for the request (it is whenever the bundle loaded, with or without the template).
  using TemplateAnswer = std::function<void(engine::GameObjectTemplate* prefab, bool held)>;
  // Loads the template `name` from the bundle of that name (dependencies first), held under
  // `referenceKey` or, when empty, under the loader's counted root key; answers once on the main thread.
  virtual void LoadPrefabAsync(const std::string& /*name*/, TemplateAnswer callback,
                               const std::string& /*referenceKey*/) {
    if (callback) callback(nullptr, false);
  }
  // The sprite of the UI asset table entry (kind, id), held until the next scene change; calls back once on
  // the main thread, with null when the load failed; never calls back for an unknown entry.
  virtual void LoadSprite(int /*kind*/, int /*id*/, std::function<void(engine::SpriteAsset*)> /*callback*/,
                          bool /*unloadMode*/) {}
  // The file "Config/" + name + ext from the loaded config bundles; none when missing.
  virtual std::optional<std::vector<uint8_t>> LoadConfigBytes(const std::string& /*name*/, const std::string& /*ext*/) {
    return std::nullopt;
  }
  // The same read through the loader's text path.
  virtual std::optional<std::string> LoadConfigString(const std::string& /*name*/, const std::string& /*ext*/) {
    return std::nullopt;
  }
  // The script file `name` + ".lua"; none when missing.
  virtual std::optional<std::vector<uint8_t>> LoadLua(const std::string& /*name*/) { return std::nullopt; }
  // The first active variant name.
  virtual std::string ConfigVariantName() { return {}; }
  // True while any bundle or asset load is queued or running.
  virtual bool IsLoadingAB() { return false; }
  // While loads run, keeps `callback` as the single load-finished listener and returns true.
  virtual bool CheckAndListenLoadFinish(std::function<void()> /*callback*/) { return false; }
};
