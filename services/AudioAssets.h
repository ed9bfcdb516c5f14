#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class AudioClip;
}

// What the audio manager needs of the asset-bundle loader, which lives above services: app/ installs the
// real one; until then no clip is ever found.
class AudioAssets {
 public:
  using ClipCallback = std::function<void(std::shared_ptr<engine::AudioClip>)>;

  virtual ~AudioAssets() = default;

  // The installed loader, or the one that finds nothing.
  static AudioAssets& Get();
  // Installs `assets` (null puts the empty one back).
  static void Install(std::unique_ptr<AudioAssets> assets);

  // AssetBundleModule.LoadSE: the effect clip `name` from the resident bundle "audiose"; null when missing.
  virtual std::shared_ptr<engine::AudioClip> LoadSE(const std::string& /*name*/) { return nullptr; }
  // AssetBundleModule.LoadBGM: loads the bundle `name` in lower case and its asset `name`, then calls
  // `callback` once on the main thread with the clip, or null when the load failed.
  virtual void LoadBGM(const std::string& /*name*/, ClipCallback callback) { callback(nullptr); }
  // AssetBundleModule.ReleaseResource(bundleName, ""): gives back one hold of a loaded bundle.
  virtual void ReleaseResource(const std::string& /*bundleName*/) {}
};
