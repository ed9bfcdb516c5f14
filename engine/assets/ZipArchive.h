#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// A zip archive read from memory. Its central directory is indexed once, without converting the entry
// times (a time conversion per entry costs more than reading a small entry). Stored and deflated entries;
// every read is bounds-checked and checks the entry's CRC.
class ZipArchive {
 public:
  // None (logged as what `what` names, say "bundle file x") when the bytes are no archive this reader takes: damaged or
  // truncated, spread over several disks, in the 64-bit form, or with an encrypted entry or an unknown method.
  static std::optional<ZipArchive> Open(std::vector<uint8_t> bytes, const std::string& what);

  bool Contains(std::string_view name) const { return entries_.count(std::string(name)) > 0; }
  // The entry's bytes; none (logged) when it is missing, larger than `maxSize`, or damaged.
  std::optional<std::vector<uint8_t>> Read(std::string_view name, uint64_t maxSize) const;

 private:
  struct Entry {
    uint16_t method = 0;
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint32_t localOffset = 0;
  };

  ZipArchive(std::vector<uint8_t> bytes, std::string what) : bytes_(std::move(bytes)), what_(std::move(what)) {}

  std::vector<uint8_t> bytes_;
  std::string what_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine
