#include "services/AudioAssets.h"

namespace {

std::unique_ptr<AudioAssets>& Installed() {
  static std::unique_ptr<AudioAssets> assets = std::make_unique<AudioAssets>();
  return assets;
}

}  // namespace

AudioAssets& AudioAssets::Get() { return *Installed(); }

void AudioAssets::Install(std::unique_ptr<AudioAssets> assets) {
  Installed() = assets ? std::move(assets) : std::make_unique<AudioAssets>();
}
