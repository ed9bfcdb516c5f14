#pragma once

#include "frame/BundleLoader.h"

// The frame's view of the bundle loader, served by AssetBundleModule; every call finds nothing while the
// module does not exist yet.
class AssetBundleModuleLoader : public BundleLoader {
 public:
  engine::GameObjectTemplate* LoadPrefabSync(const std::string& name, const std::string& referenceKey) override;
  void ReleaseResource(const std::string& bundleName, const std::string& referenceKey) override;
  bool Exists() override;
  void LoadPrefabAsync(const std::string& name, TemplateAnswer callback, const std::string& referenceKey) override;
  void LoadSprite(int kind, int id, std::function<void(engine::SpriteAsset*)> callback, bool unloadMode) override;
  std::optional<std::vector<uint8_t>> LoadConfigBytes(const std::string& name, const std::string& ext) override;
  std::optional<std::string> LoadConfigString(const std::string& name, const std::string& ext) override;
  std::optional<std::vector<uint8_t>> LoadLua(const std::string& name) override;
  std::string ConfigVariantName() override;
  bool IsLoadingAB() override;
  bool CheckAndListenLoadFinish(std::function<void()> callback) override;
};
