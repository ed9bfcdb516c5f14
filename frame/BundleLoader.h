#pragma once

#include "engine/assets/Asset.h"

#include <memory>
#include <string>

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
};
