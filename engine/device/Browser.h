#pragma once

#include <string>
#include <vector>

namespace engine {

// The device's web browser. Headless, it records the addresses it is asked to open and logs none of them
// (addresses may carry tokens). Main thread only.
class Browser {
 public:
  static void OpenURL(const std::string& url);
  // Opens `url` only when it is an http or https address; any other is not opened and logged with its
  // scheme alone (false). For addresses from downloaded texts.
  static bool OpenWebURL(const std::string& url);
  // The same, but the platform's store scheme opens too (the store's page of an app). False, logged by
  // scheme, for any other.
  static bool OpenStoreURL(const std::string& url);
  // Whether `url` is an http or https address (the scheme in any letter case).
  static bool IsWebAddress(const std::string& url);
  // The scheme of the device's app store pages.
  static constexpr const char* kStoreScheme = "market";
  // Every address opened since the last Reset, in order.
  static const std::vector<std::string>& Opened();
  static void Reset();
};

}  // namespace engine
