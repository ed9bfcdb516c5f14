/*
 * Records and logs each call, and answers the setup request by posting to the message queue, so
 * the reply reaches the receiver at a frame start and not inside Call, whose own result is empty.
 */
#include "engine/device/DesktopPushSdk.h"

#include "engine/core/Log.h"
#include "engine/device/DeviceMessages.h"

namespace engine {

DesktopPushSdk::DesktopPushSdk(DeviceMessages& messages, std::string receiver, std::string token)
    : messages_(messages), receiver_(std::move(receiver)), token_(std::move(token)) {}

std::string DesktopPushSdk::Call(const std::string& method, const std::vector<JavaArg>& args) {
  calls_.push_back({method, args});
  Log("[PushSdk] {} ({} arguments)", method, args.size());
  if (method == "VoskPushSetup") {
    if (token_.empty()) messages_.Post(receiver_, "CallbackXG_FAIL", "no token");
    else messages_.Post(receiver_, "CallbackXG_SUC", token_);
  }
  return "";
}

}  // namespace engine
