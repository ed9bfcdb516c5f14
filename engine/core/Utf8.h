#pragma once

#include <string_view>

namespace engine {

// Reads the code point that starts at byte `i` of `utf8` and moves `i` past it. A malformed or truncated
// sequence, an overlong form or a surrogate reads as U+FFFD and moves `i` by one byte; at the end it gives 0.
char32_t NextCodePoint(std::string_view utf8, size_t& i);

}  // namespace engine
