#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orrivane {

// The byte codes of the publisher protocol, over OpenSSL.
namespace Codec {

// Base64, RFC 4648 standard alphabet with padding.
std::string Base64(const void* data, size_t size);
// Two hexadecimal digits a byte, lower or upper case.
std::string Hex(const std::vector<uint8_t>& bytes, bool upper = false);
// HMAC-SHA1 of `content` keyed with `key`; nothing when the library fails.
std::optional<std::vector<uint8_t>> HmacSha1(std::string_view key, std::string_view content);

}  // namespace Codec
}  // namespace Orrivane
