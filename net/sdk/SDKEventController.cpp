/*
 * Matches an SDK message's method name against a fixed table and forwards its text, still
 * unparsed, with the event type to VoskSDKMgr.
 */
#include "net/sdk/SDKEventController.h"

#include "engine/core/Log.h"
#include "net/sdk/VoskSDKMgr.h"

#include <array>
#include <utility>

void SDKEventController::OnDeviceMessage(const std::string& method, const std::string& text) {
  static constexpr std::array<std::pair<const char*, VoskEventType>, 7> kAnswers{{
      {"NotifyInitFinish", VoskEventType::Init},
      {"NotifyLogin", VoskEventType::Login},
      {"NotifyRelogin", VoskEventType::Relogin},
      {"NotifyLogout", VoskEventType::Logout},
      {"NotifyPayResult", VoskEventType::Pay},
      {"NotifyVipInfo", VoskEventType::VipInfo},
      {"NotifyExitGame", VoskEventType::ExitGame},
  }};
  // The match is exact and case-sensitive, and a hit returns at once, so the warning is reached
  // for unlisted names.
  for (const auto& [name, type] : kAnswers)
    if (method == name) return VoskSDKMgr::Inst().OnVoskSDKEvent(type, text);
  engine::LogWarning("[SDKEventController] no answer named {}", method);
}
