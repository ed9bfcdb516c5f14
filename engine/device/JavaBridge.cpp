#include "engine/device/JavaBridge.h"

namespace engine {
namespace {
JavaBridge* installed = nullptr;
}

JavaBridge* JavaBridge::Installed() { return installed; }
void JavaBridge::Install(JavaBridge* bridge) { installed = bridge; }

}  // namespace engine
