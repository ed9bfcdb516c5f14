#pragma once

#include <string>

namespace engine {

// The crash-report SDK. On a desktop there is none: the stand-in keeps what the game told it.
class CrashReport {
 public:
  static void SetUserId(const std::string& userId);
  static const std::string& UserId();
};

}  // namespace engine
