#pragma once

#include "engine/canvas/UIEvent.h"

#include <string>

namespace Orrivane {

// Multicast delegates without a result: subscribers run in the order they subscribed.
using OVSDKinitSuccessDele = engine::UIEvent<>;
using LoginResultDele = engine::UIEvent<const std::string&, const std::string&>;

// The host game's entry to the publisher client: its events and the last sign-in.
class OVSDKConector {
 public:
  // Raised by the core once the /init reply was read.
  static OVSDKinitSuccessDele ovsdkInitSuccessEvent;
  // User id and token of the last sign-in reply (the token is never logged).
  static std::string UserId;
  static std::string Token;
};

}  // namespace Orrivane
