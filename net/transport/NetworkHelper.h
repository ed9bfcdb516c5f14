#pragma once

#include <cstdint>
#include <span>

// The millisecond clock of the connection's time-outs, and diagnostic dumps of packets.
class NetworkHelper {
 public:
  // Milliseconds since 1970-01-01 00:00:00 UTC on the engine's wall clock (the system clock without an engine).
  static uint64_t GetTickCount();
  // Logs the head and the hex bytes of a packet about to be sent; nothing for fewer than 6 bytes.
  static void PrintDataSend(std::span<const uint8_t> bytes);
  // Logs the head and the hex bytes of a received packet; nothing for fewer than 6 bytes.
  static void PrintDataRecv(std::span<const uint8_t> bytes);
};
