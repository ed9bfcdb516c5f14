/*
 * Chains Codec's HMAC-SHA1 and Base64 into one signature text; an empty content is still signed.
 */
#include "publisher/CreateSign.h"

#include "publisher/Codec.h"

namespace Orrivane {

std::string CreateSign::Sign(std::optional<std::string_view> content, std::string_view key) {
  if (!content) return "_";
  auto code = Codec::HmacSha1(key, *content);
  if (!code) return "_";
  return Codec::Base64(code->data(), code->size());
}

}  // namespace Orrivane
