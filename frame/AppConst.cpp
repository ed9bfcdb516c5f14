#include "frame/AppConst.h"

#include "frame/Util.h"

namespace Lumbra {

bool AppConst::SceneBundleMode = true;
std::string AppConst::UserId;
int AppConst::SocketPort = 0;
std::string AppConst::SocketAddress;

std::string AppConst::FrameworkRoot() { return Util::EngineDataPath() + "/Lumbra"; }

}  // namespace Lumbra
