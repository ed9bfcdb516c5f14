#include "net/transport/ZlibStream.h"

#include <zlib.h>

#include <algorithm>

struct ZlibStream::Streams {
  z_stream deflater{};
  z_stream inflater{};
  bool deflaterReady = false;
  bool inflaterReady = false;
};

ZlibStream::ZlibStream() : streams_(std::make_unique<Streams>()) {}

ZlibStream::~ZlibStream() {
  if (streams_->deflaterReady) deflateEnd(&streams_->deflater);
  if (streams_->inflaterReady) inflateEnd(&streams_->inflater);
}

namespace {

std::string ZlibError(const z_stream& z, int code) {
  return z.msg ? std::string(z.msg) : "zlib error " + std::to_string(code);
}

}  // namespace

bool ZlibStream::Compress(std::span<const uint8_t> data, Bytes& out, std::string& error) {
  z_stream& z = streams_->deflater;
  int rc = streams_->deflaterReady ? deflateReset(&z) : deflateInit(&z, Z_DEFAULT_COMPRESSION);
  if (rc != Z_OK) {
    error = ZlibError(z, rc);
    return false;
  }
  streams_->deflaterReady = true;
  out.resize(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  rc = deflate(&z, Z_FINISH);
  if (rc != Z_STREAM_END) {
    error = ZlibError(z, rc);
    return false;
  }
  out.resize(z.total_out);
  return true;
}

bool ZlibStream::Uncompress(std::span<const uint8_t> data, Bytes& out, std::string& error) {
  z_stream& z = streams_->inflater;
  int rc = streams_->inflaterReady ? inflateReset(&z) : inflateInit(&z);
  if (rc != Z_OK) {
    error = ZlibError(z, rc);
    return false;
  }
  streams_->inflaterReady = true;
  out.resize(std::max<size_t>(data.size() * 4, 256));
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  for (;;) {
    z.next_out = out.data() + z.total_out;
    z.avail_out = static_cast<uInt>(out.size() - z.total_out);
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc == Z_STREAM_END) break;
    if (rc == Z_BUF_ERROR && z.avail_in == 0) {
      error = "truncated zlib stream";
      return false;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      error = ZlibError(z, rc);
      return false;
    }
    if (z.avail_out == 0) out.resize(out.size() * 2);
  }
  if (z.avail_in != 0) {
    error = "extra bytes after the zlib stream";
    return false;
  }
  out.resize(z.total_out);
  return true;
}
