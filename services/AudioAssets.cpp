#include "engine/core/ProcessState.h"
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

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { AudioAssets::Install(nullptr); });
}  // namespace
