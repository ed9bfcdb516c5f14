#pragma once

#include <cstdint>
#include <memory>
#include <span>

class PacketHandler;

// The process-wide table from message id to its one handler. Main thread only.
class PacketHandlerFactory {
 public:
  // Files the handler under its id; a later one for the same id replaces (and frees) the earlier.
  static void Register(std::unique_ptr<PacketHandler> handler);
  // Hands the body to the handler of `packetid`; an id without a handler is logged and dropped.
  static void Process(uint16_t packetid, std::span<const uint8_t> content);
};
