#include "frame/AppConst.h"

#include "engine/core/ProcessState.h"
#include "frame/Util.h"

namespace Lumbra {

bool AppConst::SceneBundleMode = true;
std::string AppConst::UserId;
int AppConst::SocketPort = 0;
std::string AppConst::SocketAddress;

std::string AppConst::FrameworkRoot() { return Util::EngineDataPath() + "/Lumbra"; }

}  // namespace Lumbra

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  Lumbra::AppConst::SceneBundleMode = true;
  Lumbra::AppConst::UserId.clear();
  Lumbra::AppConst::SocketPort = 0;
  Lumbra::AppConst::SocketAddress.clear();
});
}  // namespace
