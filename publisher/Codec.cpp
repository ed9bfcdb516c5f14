/*
 * Turns bytes into text and computes keyed digests for the publisher requests. The functions share
 * no state.
 */
#include "publisher/Codec.h"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace Orrivane::Codec {

std::string Base64(const void* data, size_t size) {
  // Four characters for each started group of three bytes, plus one for the NUL that
  // EVP_EncodeBlock writes. 20 bytes give 4 * 7 + 1 = 29; the resize then leaves 28.
  std::string out(4 * ((size + 2) / 3) + 1, '\0');
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), static_cast<const unsigned char*>(data),
                                static_cast<int>(size));
  out.resize(written > 0 ? static_cast<size_t>(written) : 0);
  return out;
}

std::string Hex(const std::vector<uint8_t>& bytes, bool upper) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) out += upper ? fmt::format("{:02X}", b) : fmt::format("{:02x}", b);
  return out;
}

std::optional<std::vector<uint8_t>> HmacSha1(std::string_view key, std::string_view content) {
  // Room for the longest digest OpenSSL can give; SHA-1 fills 20 bytes, and the resize drops the
  // rest.
  std::vector<uint8_t> code(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (!HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(content.data()), content.size(), code.data(), &length))
    return std::nullopt;
  code.resize(length);
  return code;
}

}  // namespace Orrivane::Codec
