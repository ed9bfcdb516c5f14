/*
 * Converts between a packet in memory and its flat bytes, head first, copying the body each way.
 */
#include "net/transport/PacketData.h"

std::optional<PacketData> PacketData::FromBytes(std::span<const uint8_t> bytes) {
  PacketData packet;
  if (!packet._head.ParseFromArray(bytes)) return std::nullopt;
  // The successful parse guarantees at least 6 bytes, so exactly 6 give an empty body.
  packet._body.assign(bytes.begin() + PacketHead::Length, bytes.end());
  return packet;
}

Bytes PacketData::ToArray() const {
  Bytes out;
  out.reserve(Length());
  auto head = _head.ToArray();
  out.insert(out.end(), head.begin(), head.end());
  out.insert(out.end(), _body.begin(), _body.end());
  return out;
}
