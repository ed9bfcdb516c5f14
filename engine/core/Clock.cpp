/*
 * Reads monotonic time in seconds, and turns local wall-clock time into 100-nanosecond ticks
 * counted from year 1.
 */
#include "engine/core/Clock.h"

#include <ctime>

namespace engine {

double RealClock::Now() const {
  using namespace std::chrono;
  // The steady clock's starting point is arbitrary, so only differences between two readings mean
  // anything.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int64_t LocalTicks(const WallClock& clock) {
  // 0001-01-01 lies 62,135,596,800 seconds before 1970-01-01.
  constexpr int64_t kTicksAtUnixEpoch = 621355968000000000;
  auto sinceEpoch = clock.LocalNow().time_since_epoch();
  // One second past the Unix epoch adds 10,000,000 ticks.
  return kTicksAtUnixEpoch + std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
}

std::chrono::seconds SystemWallClock::UtcOffset(TimePoint utc) const {
  std::time_t t = std::chrono::system_clock::to_time_t(utc);
  std::tm local{};
  localtime_r(&t, &local);
  // The offset is the one in force at `utc`, daylight saving included, and is positive east of
  // Greenwich.
  return std::chrono::seconds(local.tm_gmtoff);
}

}  // namespace engine
