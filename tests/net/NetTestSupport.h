#pragma once

#include "net/transport/TcpClient.h"
#include "tests/support/EngineFixture.h"

#include <chrono>
#include <optional>
#include <thread>

namespace net_testing {

inline const Bytes kKey = {'T', 'r', 'i', 'v', 'v', 'e', 't', 's'};

// Waits in real time for the receive thread to queue a packet (threads, not timing: nothing is measured).
inline std::optional<Bytes> WaitPacket(TcpClient& client, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto packet = client.DequeuePacket()) return packet;
    std::this_thread::yield();
  }
  return std::nullopt;
}

template <class Pred>
bool WaitUntil(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// The engine on its manual clocks; NetworkHelper's milliseconds follow the manual wall clock.
class NetFixture : public testing_support::EngineFixture {
 protected:
  // One frame that lets `ms` of time pass on both clocks.
  void AdvanceMs(int64_t ms) {
    wall_.Advance(std::chrono::milliseconds(ms));
    Step(static_cast<double>(ms) / 1000.0);
  }
  // Frames without time passing until `pred` holds (waits for other threads in real time).
  template <class Pred>
  bool PumpUntil(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      Step(0);
      if (pred()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::yield();
    }
  }
};

}  // namespace net_testing
