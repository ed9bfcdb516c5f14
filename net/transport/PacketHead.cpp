/*
 * Writes and reads the three head fields at offsets 0, 2 and 4 one byte at a time, so the host's
 * own byte order does not matter.
 */
#include "net/transport/PacketHead.h"

namespace {

// Low byte first: 0x34 0x12 reads as 0x1234.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void WriteU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

std::array<uint8_t, PacketHead::Length> PacketHead::ToArray() const {
  std::array<uint8_t, Length> out{};
  WriteU16(&out[0], _id);
  WriteU16(&out[2], _seq);
  WriteU16(&out[4], _ack);
  return out;
}

bool PacketHead::ParseFromArray(std::span<const uint8_t> bytes) {
  if (bytes.size() < Length) return false;
  _id = ReadU16(&bytes[0]);
  _seq = ReadU16(&bytes[2]);
  _ack = ReadU16(&bytes[4]);
  return true;
}
