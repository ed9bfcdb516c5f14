/*
 * Keeps the one installed set of services and answers with a plain base-class object while there
 * is none.
 */
#include "frame/NeighbourServices.h"

namespace {

// The function-local static is built on first use, so calls made during static initialisation find
// it ready.
std::unique_ptr<NeighbourServices>& Installed() {
  static std::unique_ptr<NeighbourServices> services;
  return services;
}

}  // namespace

NeighbourServices& NeighbourServices::Get() {
  static NeighbourServices none;
  auto& installed = Installed();
  return installed ? *installed : none;
}

void NeighbourServices::Install(std::unique_ptr<NeighbourServices> services) { Installed() = std::move(services); }

engine::Routine NeighbourServices::CheckAppState(std::function<void()> onFinish) {
  if (onFinish) onFinish();
  co_return;
}
