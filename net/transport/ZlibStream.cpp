#include "net/transport/ZlibStream.h"

#include <libdeflate.h>

#include <fmt/format.h>

#include <new>

namespace {

// zlib's default level; libdeflate's levels compress like zlib's of the same number.
constexpr int kDefaultLevel = 6;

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
  // The inflate target: a stream's size is known only after inflating it, so it inflates into room for
  // the largest allowed and is copied out.
  std::unique_ptr<uint8_t[]> inflated;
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
  if (!c.inflated) c.inflated.reset(new (std::nothrow) uint8_t[c.maxInflated]);
  if (!c.decompressor || !c.inflated) {
    error = "out of memory for the decompressor";
    return false;
  }
  size_t used = 0, size = 0;
  switch (libdeflate_zlib_decompress_ex(c.decompressor, data.data(), data.size(), c.inflated.get(), c.maxInflated,
                                        &used, &size)) {
    case LIBDEFLATE_SUCCESS:
      break;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
      error = fmt::format("inflates to more than {} bytes", c.maxInflated);
      return false;
    default:
      error = "damaged or truncated zlib stream";
      return false;
  }
  if (used != data.size()) {
    error = "extra bytes after the zlib stream";
    return false;
  }
  out.insert(out.end(), c.inflated.get(), c.inflated.get() + size);
  return true;
}
