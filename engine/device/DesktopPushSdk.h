#pragma once

#include "engine/device/JavaBridge.h"

#include <string>
#include <vector>

namespace engine {

class DeviceMessages;

// A desktop stand-in for the push SDK's Java bridge object (the static field "instance_xg" of `kClass`):
// it records every call and logs its method (arguments carry the service's keys, so never them), and
// answers the registration "VoskPushSetup" with "CallbackXG_SUC" and the token to the receiver object, or
// with "CallbackXG_FAIL" when the token is empty. The host serves it through DesktopChannelSdk.
class DesktopPushSdk : public JavaObject {
 public:
  struct Request {
    std::string method;
    std::vector<JavaArg> args;
  };

  // `messages` must outlive the stand-in; `receiver` names the scene object the answers go to.
  DesktopPushSdk(DeviceMessages& messages, std::string receiver, std::string token = "desktop_push_token");
  void SetToken(std::string token) { token_ = std::move(token); }

  std::string Call(const std::string& method, const std::vector<JavaArg>& args) override;
  const std::vector<Request>& Calls() const { return calls_; }

  static constexpr const char* kClass = "com.trivvets.push.XGPushBridge";
  static constexpr const char* kField = "instance_xg";

 private:
  DeviceMessages& messages_;
  std::string receiver_, token_;
  std::vector<Request> calls_;
};

}  // namespace engine
