/*
 * Keeps the reporter's start flag, channel and user in one static State. Init fills it, SetUserId
 * replaces the user alone, and the accessors return what is stored.
 */
#include "engine/device/CrashReport.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

namespace engine {
namespace {
struct State {
  bool initialized = false;
  std::string channel;
  std::string userId;
};
State& Stored() {
  static State state;
  return state;
}
// Assigning a fresh State resets each field to its default, so one added to the struct is cleared
// too.
[[maybe_unused]] const bool kProcessStateReset = ProcessState::OnReset([] { Stored() = State(); });
}  // namespace

void CrashReport::Init(const std::string& appId, const std::string& channel, const std::string& version,
                       const std::string& user) {
  Stored().initialized = true;
  // Only the channel and user are stored; the application id and version go to the log alone.
  Stored().channel = channel;
  Stored().userId = user;
  Log("[CrashReport] started for {}: channel {}, version {}, user {}", appId, channel, version, user);
}

bool CrashReport::Initialized() { return Stored().initialized; }
const std::string& CrashReport::Channel() { return Stored().channel; }

void CrashReport::SetUserId(const std::string& userId) {
  Stored().userId = userId;
  Log("[CrashReport] user id {}", userId);
}

const std::string& CrashReport::UserId() { return Stored().userId; }

}  // namespace engine
