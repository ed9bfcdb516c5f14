#pragma once

#include "frame/Util.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Text helpers of the update module's lists and version texts.
namespace list_text {

inline std::string TrimRight(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

using Lumbra::SplitText;

// A whole decimal 32-bit integer; nothing for anything else.
inline std::optional<int32_t> ParseInt(const std::string& s) {
  int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace list_text
