/*
 * Converts between UTF-8 and UTF-16 and steps over characters without splitting surrogate pairs.
 * CodePointAt joins the pairs that AppendUtf16 makes, and ToUtf8 builds on it.
 */
#include "engine/canvas/UIString.h"

#include "engine/core/Utf8.h"

namespace engine {

std::u16string ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  // NextCodePoint moves `i` forward itself, so the loop has no increment.
  for (size_t i = 0; i < s.size();) AppendUtf16(out, NextCodePoint(s, i));
  return out;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    // U+1F600 leaves 0xF600 here: the upper bits give 0xD83D and the lower ten give 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

// Gives 0 past the end. At the second half of a pair it returns that half alone, so callers should
// start on the first.
char32_t CodePointAt(std::u16string_view t, size_t i) {
  if (i >= t.size()) return 0;
  if (IsHighSurrogate(t[i]) && i + 1 < t.size() && IsLowSurrogate(t[i + 1]))
    return 0x10000 + ((static_cast<char32_t>(t[i]) - 0xD800) << 10) + (t[i + 1] - 0xDC00);
  return t[i];
}

std::string ToUtf8(std::u16string_view t) {
  std::string out;
  out.reserve(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    char32_t cp = CodePointAt(t, i);
    // A whole pair uses two units, hence the extra step. A lone surrogate has no valid UTF-8 form
    // and becomes U+FFFD.
    if (cp >= 0x10000) ++i;
    else if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      // For example, U+00E9 becomes C3 A9.
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

// Also gives 0 when `i` is past the end.
size_t UnitsBefore(std::u16string_view t, size_t i) {
  if (i == 0 || i > t.size()) return 0;
  return i >= 2 && IsLowSurrogate(t[i - 1]) && IsHighSurrogate(t[i - 2]) ? 2 : 1;
}

size_t UnitsAt(std::u16string_view t, size_t i) {
  if (i >= t.size()) return 0;
  return i + 1 < t.size() && IsHighSurrogate(t[i]) && IsLowSurrogate(t[i + 1]) ? 2 : 1;
}

}  // namespace engine
