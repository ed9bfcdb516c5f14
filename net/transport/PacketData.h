#pragma once

#include "net/transport/PacketHead.h"

#include <optional>

// One packet in memory: its head and the serialised message body.
struct PacketData {
  PacketData() = default;
  PacketData(PacketHead head, Bytes body) : _head(head), _body(std::move(body)) {}

  // Splits a received packet into head and body; none when it is shorter than the head.
  static std::optional<PacketData> FromBytes(std::span<const uint8_t> bytes);

  size_t Length() const { return _body.size() + PacketHead::Length; }
  Bytes ToArray() const;

  PacketHead _head;
  Bytes _body;
};
