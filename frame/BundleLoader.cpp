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
