/*
 * Decodes one UTF-8 code point per call from the length its lead byte announces, so a caller walks
 * a text by passing the same index again.
 */
#include "engine/core/Utf8.h"

namespace engine {

char32_t NextCodePoint(std::string_view s, size_t& i) {
  if (i >= s.size()) return 0;
  auto b = static_cast<unsigned char>(s[i]);
  size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // The shifted mask keeps the lead byte's payload: for len 3 it is 0x0F, so 0xE2 gives 2.
  char32_t v = len == 1 ? b : b & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    v = (v << 6) | (c & 0x3F);
  }
  static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  i += len;
  if (v < kMin[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0xFFFD;
  return v;
}

}  // namespace engine
