#include "engine/core/ProcessState.h"
#include "frame/BundleLoader.h"

namespace {

std::unique_ptr<BundleLoader>& Installed() {
  static std::unique_ptr<BundleLoader> loader;
  return loader;
}

}  // namespace

BundleLoader& BundleLoader::Get() {
  static BundleLoader none;
  auto& installed = Installed();
  return installed ? *installed : none;
}

void BundleLoader::Install(std::unique_ptr<BundleLoader> loader) { Installed() = std::move(loader); }

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { BundleLoader::Install(nullptr); });
}  // namespace
