#include "net/transport/ZlibStream.h"

#include <libdeflate.h>

#include <fmt/format.h>

#include <algorithm>
#include <new>

namespace {

// zlib's default level; libdeflate's levels compress like zlib's of the same number.
constexpr int kDefaultLevel = 6;
// The inflate target starts this large and doubles up to the maximum when a stream needs more.
constexpr size_t kFirstInflateRoom = 64 * 1024;

}  // namespace

struct ZlibStream::Codec {
  explicit Codec(size_t max) : maxInflated(max) {}
  ~Codec() {
    if (compressor) libdeflate_free_compressor(compressor);
    if (decompressor) libdeflate_free_decompressor(decompressor);
  }

  const size_t maxInflated;
  libdeflate_compressor* compressor = nullptr;
  libdeflate_decompressor* decompressor = nullptr;
  // The inflate target: a stream's size is known only after inflating it, so it inflates into room kept
  // from earlier streams (grown as needed, up to the maximum) and is copied out.
  std::unique_ptr<uint8_t[]> inflated;
  size_t inflatedRoom = 0;
};

ZlibStream::ZlibStream(size_t maxInflated) : codec_(std::make_unique<Codec>(maxInflated)) {}

ZlibStream::~ZlibStream() = default;

bool ZlibStream::Compress(std::span<const uint8_t> data, Bytes& out, std::string& error) {
  Codec& c = *codec_;
  if (!c.compressor) c.compressor = libdeflate_alloc_compressor(kDefaultLevel);
  if (!c.compressor) {
    error = "out of memory for the compressor";
    return false;
  }
  out.resize(libdeflate_zlib_compress_bound(c.compressor, data.size()));
  size_t size = libdeflate_zlib_compress(c.compressor, data.data(), data.size(), out.data(), out.size());
  if (size == 0) {
    error = "compressed data does not fit its bound";
    return false;
  }
  out.resize(size);
  return true;
}

bool ZlibStream::Uncompress(std::span<const uint8_t> data, Bytes& out, std::string& error) {
  Codec& c = *codec_;
  if (!c.decompressor) c.decompressor = libdeflate_alloc_decompressor();
  if (!c.decompressor) {
    error = "out of memory for the decompressor";
    return false;
  }
  size_t room = std::min(c.maxInflated, std::max(c.inflatedRoom, kFirstInflateRoom));
  size_t used = 0, size = 0;
  for (;;) {
    if (c.inflatedRoom < room) {
      c.inflated.reset(new (std::nothrow) uint8_t[room]);
      c.inflatedRoom = c.inflated ? room : 0;
      if (!c.inflated) {
        error = "out of memory for the inflated packet";
        return false;
      }
    }
    libdeflate_result result =
        libdeflate_zlib_decompress_ex(c.decompressor, data.data(), data.size(), c.inflated.get(), room, &used, &size);
    if (result == LIBDEFLATE_SUCCESS) break;
    if (result != LIBDEFLATE_INSUFFICIENT_SPACE) {
      error = "damaged or truncated zlib stream";
      return false;
    }
    if (room == c.maxInflated) {
      error = fmt::format("inflates to more than {} bytes", c.maxInflated);
      return false;
    }
    room = std::min(c.maxInflated, room * 2);
  }
  if (used != data.size()) {
    error = "extra bytes after the zlib stream";
    return false;
  }
  out.insert(out.end(), c.inflated.get(), c.inflated.get() + size);
  return true;
}
