#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Orrivane {

// The request signer of the publisher protocol.
class CreateSign {
 public:
  // Base64 of HMAC-SHA1 keyed with `key` over `content` (both UTF-8). Never fails outward: any failure, a
  // missing content included, gives "_".
  static std::string Sign(std::optional<std::string_view> content, std::string_view key);
};

}  // namespace Orrivane
