#pragma once

#include "engine/assets/Asset.h"

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetBundle;

// An asynchronous load. It is done from the frame after it was made on (never in its own frame), plus the
// extra frames the latency hook asks for; the work itself happens when it is first seen done.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  bool isDone();

  // Extra frames before operations on `what` (a bundle path or asset name) are done; tests set it.
  static void SetLatencyHook(std::function<int(const std::string& what)> hook);

 protected:
  explicit AsyncOperation(const std::string& what);
  virtual void Complete() = 0;

 private:
  uint64_t readyFrame_;
  bool completed_ = false;
};

class AssetBundleCreateRequest final : public AsyncOperation {
 public:
  // `open` makes the bundle when the request is first seen done; `what` names it for the latency hook.
  AssetBundleCreateRequest(std::function<std::shared_ptr<AssetBundle>()> open, const std::string& what);
  // Null before it is done and when the file is missing or damaged.
  std::shared_ptr<AssetBundle> assetBundle();

 private:
  void Complete() override;
  std::function<std::shared_ptr<AssetBundle>()> open_;
  std::shared_ptr<AssetBundle> bundle_;
};

class AssetBundleRequest final : public AsyncOperation {
 public:
  AssetBundleRequest(std::shared_ptr<AssetBundle> bundle, std::string name, AssetType type);
  // Null before it is done and when the bundle has no such asset.
  Asset* asset();

 private:
  void Complete() override;
  std::shared_ptr<AssetBundle> bundle_;
  std::string name_;
  AssetType type_;
  Asset* asset_ = nullptr;
};

// One asset of a bundle as its index lists it. `file` is the payload's entry in the container, or the
// file's path for a bundle served from a source folder.
struct BundleEntry {
  std::string name;
  AssetType type = AssetType::Text;
  std::string file;
};

// A bundle: a zip archive with a small JSON index "bundle.json"
//   {"name": "lua_base", "scenes": false, "assets": [{"name": "Game_C.lua.bytes", "type": "text", "file": "a/0"}]}
// and one payload entry per asset. Assets are found by name without regard to case. Main thread only.
class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
 public:
  static constexpr const char* kIndexEntry = "bundle.json";

  // Null (logged) when the file is missing, damaged or truncated, or its index is unusable.
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
  static std::shared_ptr<AssetBundle> LoadFromMemory(std::vector<uint8_t> bytes);
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
  // A bundle whose assets are loose files (the development start serves a source tree this way).
  static std::shared_ptr<AssetBundle> FromFiles(std::string name, bool scenes, std::vector<BundleEntry> entries);

  virtual ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  // The bundle's own name, lower case.
  const std::string& name() const { return name_; }
  // A scene bundle holds only scenes; while it is loaded they are loadable by name.
  bool isStreamedSceneAssetBundle() const { return scenes_; }
  std::vector<std::string> GetAllAssetNames() const;
  std::vector<std::string> GetAllScenePaths() const;
  bool Contains(std::string_view assetName) const;

  // The asset, loaded once and then the same object; null when absent, of another type than `type` or
  // undecodable (logged), and after Unload.
  Asset* LoadAsset(std::string_view assetName, AssetType type = AssetType::Any);
  template <class T>
  T* LoadAsset(std::string_view assetName, AssetType type = AssetType::Any) {
    return dynamic_cast<T*>(LoadAsset(assetName, type));
  }
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string assetName, AssetType type = AssetType::Any);
  // Every asset (of `type`), in index order.
  std::vector<Asset*> LoadAllAssets(AssetType type = AssetType::Any);

  // Closes the bundle. With `unloadAllLoadedObjects` the assets already taken are destroyed (their
  // handles turn empty); without, they stay alive for the rest of the run.
  void Unload(bool unloadAllLoadedObjects);
  bool IsUnloaded() const { return unloaded_; }

 protected:
  AssetBundle(std::string name, bool scenes, std::vector<BundleEntry> entries);
  // The payload of one entry; none (logged) when it cannot be read.
  virtual std::optional<std::vector<uint8_t>> ReadEntry(const BundleEntry& entry) = 0;
  virtual void Close() {}

 private:
  void RegisterScenes();

  std::string name_;
  bool scenes_;
  std::vector<BundleEntry> entries_;
  std::map<std::string, size_t, std::less<>> byLowerName_;
  std::map<size_t, std::shared_ptr<Asset>> loaded_;
  bool unloaded_ = false;
};

}  // namespace engine
