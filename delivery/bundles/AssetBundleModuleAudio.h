#pragma once

#include "services/AudioAssets.h"

// The audio manager's sound clips, served by AssetBundleModule; nothing is found while the module does not
// exist yet.
class AssetBundleModuleAudio : public AudioAssets {
 public:
  std::shared_ptr<engine::AudioClip> LoadSE(const std::string& name) override;
  void LoadBGM(const std::string& name, ClipCallback callback) override;
  void ReleaseResource(const std::string& bundleName) override;
};
