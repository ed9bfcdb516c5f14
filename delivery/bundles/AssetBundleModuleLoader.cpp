/*
 * Adapter that looks the AssetBundleModule instance up anew in each call and passes the arguments
 * on, so it keeps no state and may be used before the module is created. Without a module the
 * methods that return something give null, nullopt, false or an empty string. LoadPrefabAsync does
 * more than forward: beside the template it passes a flag that tells a missing template from a
 * bundle that did not load.
 */
#include "delivery/bundles/AssetBundleModuleLoader.h"

#include "delivery/bundles/AssetBundleModule.h"

engine::GameObjectTemplate* AssetBundleModuleLoader::LoadPrefabSync(const std::string& name,
                                                                    const std::string& referenceKey) {
  AssetBundleModule* m = AssetBundleModule::GetInst();
  return m ? m->LoadPrefabSync(name, referenceKey) : nullptr;
}

void AssetBundleModuleLoader::ReleaseResource(const std::string& bundleName, const std::string& referenceKey) {
  if (AssetBundleModule* m = AssetBundleModule::GetInst()) m->ReleaseResource(bundleName, referenceKey);
}

bool AssetBundleModuleLoader::Exists() { return AssetBundleModule::GetInst() != nullptr; }

void AssetBundleModuleLoader::LoadPrefabAsync(const std::string& name, TemplateAnswer callback,
                                              const std::string& referenceKey) {
  AssetBundleModule* m = AssetBundleModule::GetInst();
  if (!m) {
    // The false flag says that no bundle was loaded either; here the callback runs before the
    // method returns.
    if (callback) callback(nullptr, false);
    return;
  }
  m->LoadPrefabAsync(
      name,
      [name, cb = std::move(callback)](engine::GameObjectTemplate* prefab) {
        if (!cb) return;
        // Every load that brought its bundle in added its key, whether the bundle holds the template or not
        // (a scene bundle never does); only a bundle that could not be loaded holds nothing.
        AssetBundleModule* now = AssetBundleModule::GetInst();
        // A template gives true at once. A null template gives true only if the module still
        // exists at this moment and has the bundle loaded under its remapped name, so a scene
        // bundle answers (null, true) and a bundle that failed to load answers (null, false).
        cb(prefab, prefab || (now && now->GetLoadedAssetBundle(now->RemapVariantName(name), "")));
      },
      referenceKey);
}

void AssetBundleModuleLoader::LoadSprite(int kind, int id, std::function<void(engine::SpriteAsset*)> callback,
                                         bool unloadMode) {
  if (AssetBundleModule* m = AssetBundleModule::GetInst()) m->LoadSprite(kind, id, std::move(callback), unloadMode);
}

std::optional<std::vector<uint8_t>> AssetBundleModuleLoader::LoadConfigBytes(const std::string& name,
                                                                             const std::string& ext) {
  AssetBundleModule* m = AssetBundleModule::GetInst();
  return m ? m->LoadConfigBytes(name, ext) : std::nullopt;
}

std::optional<std::string> AssetBundleModuleLoader::LoadConfigString(const std::string& name, const std::string& ext) {
  AssetBundleModule* m = AssetBundleModule::GetInst();
  return m ? m->LoadConfigString(name, ext) : std::nullopt;
}

std::optional<std::vector<uint8_t>> AssetBundleModuleLoader::LoadLua(const std::string& name) {
  AssetBundleModule* m = AssetBundleModule::GetInst();
  return m ? m->LoadLua(name) : std::nullopt;
}

std::string AssetBundleModuleLoader::ConfigVariantName() {
  AssetBundleModule* m = AssetBundleModule::GetInst();
  return m ? m->ConfigVariantName() : std::string();
}

bool AssetBundleModuleLoader::IsLoadingAB() {
  AssetBundleModule* m = AssetBundleModule::GetInst();
  return m && m->IsLoadingAB();
}

bool AssetBundleModuleLoader::CheckAndListenLoadFinish(std::function<void()> callback) {
  // Without a module the callback is neither kept nor run, and the false result is the only
  // answer.
  AssetBundleModule* m = AssetBundleModule::GetInst();
  return m && m->CheckAndListenLoadFinish(std::move(callback));
}
