#pragma once

#include "net/transport/PacketHead.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>

// Whole-buffer zlib (RFC 1950) deflate and inflate: each buffer is one complete zlib stream. The compressor,
// the decompressor and the inflate buffer are kept from buffer to buffer. One object per thread.
class ZlibStream {
 public:
  // `maxInflated` (above 0): the most bytes one stream may inflate to.
  explicit ZlibStream(size_t maxInflated);
  ~ZlibStream();
  ZlibStream(const ZlibStream&) = delete;
  ZlibStream& operator=(const ZlibStream&) = delete;

  // Deflates at the default level into `out`; false with `error` set when that fails.
  bool Compress(std::span<const uint8_t> data, Bytes& out, std::string& error);
  // Inflates one complete zlib stream and appends the result to `out`; false with `error` set and `out`
  // unchanged when the stream is damaged, truncated, followed by extra bytes, or would inflate to more
  // than `maxInflated` bytes.
  bool Uncompress(std::span<const uint8_t> data, Bytes& out, std::string& error);

 private:
  struct Codec;
  std::unique_ptr<Codec> codec_;
};
