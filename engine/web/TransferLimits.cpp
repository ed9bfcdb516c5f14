#include "engine/web/TransferLimits.h"

#include <fmt/format.h>

namespace engine {

StallWatch::StallWatch(const TransferLimits& limits, Clock::time_point start) : limits_(limits), windowStart_(start) {}

bool StallWatch::Stalled(uint64_t moved, Clock::time_point now) {
  if (limits_.lowSpeedTimeMs <= 0) return false;
  const auto window = std::chrono::milliseconds(limits_.lowSpeedTimeMs);
  if (now - windowStart_ < window) return false;
  // The bytes a window must move, rounded up so that a limit above zero always asks for one byte at least.
  const uint64_t needed = (limits_.lowSpeedBytesPerSecond * static_cast<uint64_t>(limits_.lowSpeedTimeMs) + 999) / 1000;
  if (moved - windowBytes_ < needed) return true;
  windowStart_ = now;
  windowBytes_ = moved;
  return false;
}

std::string StallWatch::Error() const {
  return fmt::format("The transfer stalled: under {} bytes/s for {} ms", limits_.lowSpeedBytesPerSecond,
                     limits_.lowSpeedTimeMs);
}

}  // namespace engine
