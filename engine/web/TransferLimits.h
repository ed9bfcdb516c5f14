#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace engine {

// How long a transfer may wait for the network. A server that accepts and then says nothing, or trickles,
// ends the transfer with an ordinary network error instead of holding it for good. Tests set small limits.
struct TransferLimits {
  // Connecting, the TLS handshake included.
  int connectTimeoutMs = 15000;
  // A transfer that moves, in both directions together, fewer than `lowSpeedBytesPerSecond` on average over
  // `lowSpeedTimeMs` is stalled.
  uint64_t lowSpeedBytesPerSecond = 1;
  int lowSpeedTimeMs = 30000;
};

// Watches one transfer against the low-speed limit of `TransferLimits`, in consecutive windows of its time
// measured on the steady clock (transfers run in real time, whatever clock the frames run on).
class StallWatch {
 public:
  using Clock = std::chrono::steady_clock;

  StallWatch() = default;
  StallWatch(const TransferLimits& limits, Clock::time_point start);
  // `moved` is the transfer's running total of bytes. True once a whole window has moved too few bytes.
  bool Stalled(uint64_t moved, Clock::time_point now);
  // The error text of a stalled transfer.
  std::string Error() const;

 private:
  TransferLimits limits_;
  Clock::time_point windowStart_{};
  uint64_t windowBytes_ = 0;
};

}  // namespace engine
