/*
 * Reads a zip archive from a byte buffer in memory. Open finds the end record, walks the central
 * directory it points to and builds the name index, refusing the whole archive on the first broken
 * rule. Read then looks up one entry, locates its data through the local header, copies or
 * inflates it and compares the CRC. Read relies on bounds that Open has checked, so the index must
 * be filled only there.
 */
#include "engine/assets/ZipArchive.h"

#include "engine/core/Log.h"

#include <zlib.h>

namespace engine {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndSize = 22;
constexpr size_t kCentralSize = 46;
constexpr size_t kLocalSize = 30;
constexpr size_t kMaxComment = 0xffff;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kEncrypted = 1;
// Deflate packs at most about 1032:1: an entry claiming more than that of its packed size lies about its
// size, and is refused before its buffer is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;

// Little-endian fields at `at`; the caller has checked the bounds.
uint16_t u16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
  // Each byte is widened first: as an int, a top byte of 0x80 or more would shift into the sign
  // bit.
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}

// Where the end record starts; none when there is none.
std::optional<size_t> findEnd(const std::vector<uint8_t>& b) {
  if (b.size() < kEndSize) return std::nullopt;
  size_t last = b.size() - kEndSize;
  size_t first = last > kMaxComment ? last - kMaxComment : 0;
  // Searches backwards, as a comment of up to 65535 bytes may follow the record. The stated
  // comment length must end exactly at the buffer's end, which weeds out chance signatures. In a
  // 122-byte buffer without a comment the match is at 100.
  for (size_t at = last + 1; at-- > first;)
    if (u32(b, at) == kEndSignature && at + kEndSize + u16(b, at + 20) == b.size()) return at;
  return std::nullopt;
}

bool inflateRaw(const uint8_t* in, size_t inSize, std::vector<uint8_t>& out) {
  z_stream zs{};
  // Negative window bits select raw deflate data, which is what zip stores, without a zlib header.
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(in);
  zs.avail_in = static_cast<uInt>(inSize);
  // zlib refuses a null output pointer even with no room asked for, and an empty entry's buffer has none.
  Bytef none = 0;
  zs.next_out = out.empty() ? &none : out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&zs, Z_FINISH);
  // Both conditions are needed: the stream must end, and it must have filled the buffer exactly.
  bool ok = rc == Z_STREAM_END && zs.total_out == out.size();
  inflateEnd(&zs);
  return ok;
}

}  // namespace

std::optional<ZipArchive> ZipArchive::Open(std::vector<uint8_t> bytes, const std::string& what) {
  auto refuse = [&](const char* why) -> std::optional<ZipArchive> {
    LogError("{} cannot be read: {}", what, why);
    return std::nullopt;
  };
  std::optional<size_t> end = findEnd(bytes);
  if (!end) return refuse("no end record (not a zip archive, or truncated)");
  uint16_t disk = u16(bytes, *end + 4), centralDisk = u16(bytes, *end + 6);
  uint16_t onDisk = u16(bytes, *end + 8), count = u16(bytes, *end + 10);
  uint32_t centralSize = u32(bytes, *end + 12), centralOffset = u32(bytes, *end + 16);
  if (disk != 0 || centralDisk != 0 || onDisk != count) return refuse("spread over several disks");
  // These all-ones values mark fields whose real value sits in a zip64 record.
  if (count == 0xffff || centralOffset == 0xffffffff || centralSize == 0xffffffff) return refuse("64-bit form");
  // Summed in 64 bits so that two large 32-bit fields cannot wrap around and pass.
  if (static_cast<uint64_t>(centralOffset) + centralSize > *end) return refuse("central directory out of bounds");

  ZipArchive archive(std::move(bytes), what);
  const std::vector<uint8_t>& b = archive.bytes_;
  size_t at = centralOffset, stop = static_cast<size_t>(centralOffset) + centralSize;
  for (uint16_t i = 0; i < count; ++i) {
    // The subtraction cannot wrap: `at` starts no later than `stop` and advances only by a record
    // already found to fit.
    if (stop - at < kCentralSize || u32(b, at) != kCentralSignature) return refuse("damaged central directory");
    uint16_t flags = u16(b, at + 8);
    Entry e;
    e.method = u16(b, at + 10);
    e.crc = u32(b, at + 16);
    e.compressedSize = u32(b, at + 20);
    e.size = u32(b, at + 24);
    size_t nameLength = u16(b, at + 28), extraLength = u16(b, at + 30), commentLength = u16(b, at + 32);
    e.localOffset = u32(b, at + 42);
    size_t record = kCentralSize + nameLength + extraLength + commentLength;
    if (stop - at < record) return refuse("damaged central directory");
    if (flags & kEncrypted) return refuse("encrypted entry");
    if (e.method != kStored && e.method != kDeflated) return refuse("unknown compression method");
    if (e.method == kStored && e.compressedSize != e.size) return refuse("stored entry with two sizes");
    // Ten packed bytes may claim up to 10 * 1032 + 64 = 10384 bytes; the 64 leaves room for tiny
    // entries.
    if (e.size > uint64_t{e.compressedSize} * kMaxInflateRatio + 64) return refuse("entry claims an impossible size");
    // The length of the local extra field is not known yet, so Read checks the bounds again once
    // it has it.
    if (static_cast<uint64_t>(e.localOffset) + kLocalSize + nameLength + e.compressedSize > centralOffset)
      return refuse("entry out of bounds");
    std::string name(reinterpret_cast<const char*>(&b[at + kCentralSize]), nameLength);
    // The first of two entries of one name is the one read, as zip readers do.
    archive.entries_.emplace(std::move(name), e);
    at += record;
  }
  // The counted records must fill the directory exactly; leftover bytes mean the count and size
  // disagree.
  if (at != stop) return refuse("damaged central directory");
  return archive;
}

std::optional<std::vector<uint8_t>> ZipArchive::Read(std::string_view name, uint64_t maxSize) const {
  auto it = entries_.find(std::string(name));
  // The limit is tested before the output buffer is allocated; a size equal to maxSize passes.
  if (it == entries_.end() || it->second.size > maxSize) {
    LogError("{}: entry \"{}\" is missing or too large", what_, name);
    return std::nullopt;
  }
  const Entry& e = it->second;
  auto damaged = [&](const char* why) -> std::optional<std::vector<uint8_t>> {
    LogError("{}: entry \"{}\" is damaged: {}", what_, name, why);
    return std::nullopt;
  };
  const std::vector<uint8_t>& b = bytes_;
  size_t at = e.localOffset;
  // Open checked that the local header fits; its own name and extra lengths are checked here.
  if (u32(b, at) != kLocalSignature || u16(b, at + 26) != name.size()) return damaged("bad local header");
  // With a header at 0, a 5-byte name and no extra field the data starts at 35. The local extra
  // field may differ in length from the central one, so its length is taken from here.
  uint64_t data = static_cast<uint64_t>(at) + kLocalSize + u16(b, at + 26) + u16(b, at + 28);
  if (data + e.compressedSize > b.size()) return damaged("data out of bounds");
  std::vector<uint8_t> out(e.size);
  const uint8_t* in = b.data() + data;
  if (e.method == kStored) {
    std::copy(in, in + e.size, out.begin());
  } else if (!inflateRaw(in, e.compressedSize, out)) {
    return damaged("does not inflate to its size");
  }
  if (crc32(0, out.data(), static_cast<uInt>(out.size())) != e.crc) return damaged("CRC mismatch");
  return out;
}

}  // namespace engine
