#pragma once

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// Raw deflate of `data`, as zip entries carry it (no zlib header).
inline std::vector<uint8_t> DeflateRaw(const std::vector<uint8_t>& data) {
  z_stream zs{};
  deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(data.size())) + 16);
  Bytef none = 0;
  zs.next_in = data.empty() ? &none : const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// One entry of a zip archive written by hand, so a test chooses its method, CRC and stated size exactly.
struct RawZipEntry {
  RawZipEntry(std::string name, uint16_t method, std::vector<uint8_t> content, bool badCrc = false,
              std::optional<uint32_t> statedSize = std::nullopt)
      : name(std::move(name)), method(method), content(std::move(content)), badCrc(badCrc), statedSize(statedSize) {}

  std::string name;
  uint16_t method;  // 0 stored, 8 deflated
  std::vector<uint8_t> content;
  bool badCrc;
  std::optional<uint32_t> statedSize;  // the size both headers give, when it is not the content's
};

// A zip archive of the entries, in order; both headers of an entry say the same.
inline std::vector<uint8_t> RawZip(const std::vector<RawZipEntry>& entries) {
  std::vector<uint8_t> out, central;
  auto put16 = [](std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto put32 = [&](std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
  };
  for (const RawZipEntry& e : entries) {
    std::vector<uint8_t> data = e.method == 8 ? DeflateRaw(e.content) : e.content;
    uint32_t crc = static_cast<uint32_t>(crc32(0, e.content.data(), static_cast<uInt>(e.content.size())));
    if (e.badCrc) crc ^= 0x1234;
    uint32_t size = e.statedSize.value_or(static_cast<uint32_t>(e.content.size()));
    uint32_t offset = static_cast<uint32_t>(out.size());
    auto header = [&](std::vector<uint8_t>& b, bool isCentral) {
      put32(b, isCentral ? 0x02014b50 : 0x04034b50);
      if (isCentral) put16(b, 20);
      put16(b, 20);
      put16(b, 0);
      put16(b, e.method);
      put32(b, 0);
      put32(b, crc);
      put32(b, static_cast<uint32_t>(data.size()));
      put32(b, size);
      put16(b, static_cast<uint32_t>(e.name.size()));
      put16(b, 0);
      if (isCentral) {
        put16(b, 0);
        put16(b, 0);
        put16(b, 0);
        put32(b, 0);
        put32(b, offset);
      }
      b.insert(b.end(), e.name.begin(), e.name.end());
    };
    header(out, false);
    out.insert(out.end(), data.begin(), data.end());
    header(central, true);
  }
  uint32_t centralOffset = static_cast<uint32_t>(out.size());
  out.insert(out.end(), central.begin(), central.end());
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<uint32_t>(entries.size()));
  put16(out, static_cast<uint32_t>(entries.size()));
  put32(out, static_cast<uint32_t>(central.size()));
  put32(out, centralOffset);
  put16(out, 0);
  return out;
}

}  // namespace testing_support
