#pragma once

#include <optional>
#include <string>

// The package's version code, asked of the Android side: the activity's package manager for the app's own
// package. Throws std::runtime_error without a Java activity or for an answer that is no number.
class AndroidNativeCode {
 public:
  static int GetVersionCode();
};

// The iOS counterpart: no build number exists on this platform.
class IOSNativeCode {
 public:
  static std::optional<std::string> GetBuildNumber() { return std::nullopt; }
};
