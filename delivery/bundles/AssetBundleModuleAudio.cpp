/*
 * Forwards each request to the AssetBundleModule instance looked up at that moment and hands back
 * the clip of the asset found, or null when there is no asset.
 */
#include "delivery/bundles/AssetBundleModuleAudio.h"

#include "delivery/bundles/AssetBundleModule.h"

std::shared_ptr<engine::AudioClip> AssetBundleModuleAudio::LoadSE(const std::string& name) {
  AssetBundleModule* m = AssetBundleModule::GetInst();
  engine::AudioAsset* sound = m ? m->LoadSE(name) : nullptr;
  return sound ? sound->Clip() : nullptr;
}

void AssetBundleModuleAudio::LoadBGM(const std::string& name, ClipCallback callback) {
  AssetBundleModule* m = AssetBundleModule::GetInst();
  // Without a module the callback is answered with null on the spot, so the caller is not left
  // waiting.
  if (!m) {
    if (callback) callback(nullptr);
    return;
  }
  m->LoadBGM(name, [cb = std::move(callback)](engine::AudioAsset* sound) {
    if (cb) cb(sound ? sound->Clip() : nullptr);
  });
}

void AssetBundleModuleAudio::ReleaseResource(const std::string& bundleName) {
  if (AssetBundleModule* m = AssetBundleModule::GetInst()) m->ReleaseResource(bundleName, "");
}
