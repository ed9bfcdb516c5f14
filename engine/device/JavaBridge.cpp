#include "engine/core/ProcessState.h"
#include "engine/device/JavaBridge.h"

namespace engine {
namespace {
JavaBridge* installed = nullptr;
}

JavaBridge* JavaBridge::Installed() { return installed; }
void JavaBridge::Install(JavaBridge* bridge) { installed = bridge; }

}  // namespace engine

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset =
    engine::ProcessState::OnReset([] { engine::JavaBridge::Install(nullptr); });
}  // namespace
