#pragma once

#include "engine/core/Component.h"
#include "engine/device/DeviceMessages.h"

// The component on "sdk_receiver" that takes the channel SDK's answers ("NotifyInitFinish", "NotifyLogin",
// "NotifyRelogin", "NotifyLogout", "NotifyPayResult", "NotifyVipInfo", "NotifyExitGame") and hands each to
// the bridge's dispatcher with its event type. Other messages are logged and dropped.
class SDKEventController : public engine::Component, public engine::DeviceMessageReceiver {
 public:
  void OnDeviceMessage(const std::string& method, const std::string& text) override;
  const char* TypeName() const override { return "SDKEventController"; }
};
