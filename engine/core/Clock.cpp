#include "engine/core/Clock.h"

#include <ctime>

namespace engine {

double RealClock::Now() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::chrono::seconds SystemWallClock::UtcOffset(TimePoint utc) const {
  std::time_t t = std::chrono::system_clock::to_time_t(utc);
  std::tm local{};
  localtime_r(&t, &local);
  return std::chrono::seconds(local.tm_gmtoff);
}

}  // namespace engine
