#include "engine/device/CrashReport.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
std::string& Stored() {
  static std::string id;
  return id;
}
}  // namespace

void CrashReport::SetUserId(const std::string& userId) {
  Stored() = userId;
  Log("[CrashReport] user id {}", userId);
}

const std::string& CrashReport::UserId() { return Stored(); }

}  // namespace engine
