#pragma once

#include "net/transport/PacketHead.h"

#include <memory>
#include <span>
#include <string>

// Whole-buffer zlib (RFC 1950) deflate and inflate on one stream that is reset, not rebuilt, per buffer.
// One object per thread.
class ZlibStream {
 public:
  ZlibStream();
  ~ZlibStream();
  ZlibStream(const ZlibStream&) = delete;
  ZlibStream& operator=(const ZlibStream&) = delete;

  // Deflates at the default level into `out`; false with `error` set when zlib fails.
  bool Compress(std::span<const uint8_t> data, Bytes& out, std::string& error);
  // Inflates one complete zlib stream into `out`; false with `error` set when the stream is damaged,
  // truncated or followed by extra bytes.
  bool Uncompress(std::span<const uint8_t> data, Bytes& out, std::string& error);

 private:
  struct Streams;
  std::unique_ptr<Streams> streams_;
};
