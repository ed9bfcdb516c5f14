#pragma once

#include <string>

namespace engine {

// The crash-report SDK. On a desktop there is none: the stand-in keeps what the game told it.
class CrashReport {
 public:
  // The SDK's start: its application id and the defaults of every report (channel label, version, user).
  static void Init(const std::string& appId, const std::string& channel, const std::string& version,
                   const std::string& user);
  static bool Initialized();
  static const std::string& Channel();
  static void SetUserId(const std::string& userId);
  static const std::string& UserId();
};

}  // namespace engine
