#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The 6-byte head in front of every packet body: message id, sequence and acknowledgement, little-endian.
struct PacketHead {
  static constexpr size_t Length = 6;

  PacketHead() = default;
  PacketHead(uint16_t id, uint16_t seq, uint16_t ack) : _id(id), _seq(seq), _ack(ack) {}

  std::array<uint8_t, Length> ToArray() const;
  // Reads the first 6 bytes; false (and nothing read) when fewer are given.
  bool ParseFromArray(std::span<const uint8_t> bytes);

  uint16_t _id = 0;
  uint16_t _seq = 0;
  uint16_t _ack = 0;
};
