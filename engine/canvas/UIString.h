#pragma once

#include <string>
#include <string_view>

namespace engine {

// How UI text counts characters, decided once for the whole canvas layer: UI text is UTF-16. A "character"
// is one UTF-16 code unit, as in the strings the UI scripts index. The text generator emits one quad (four
// vertices) per code unit, so a character outside the basic plane (most emoji) takes two character indices:
// the first carries the glyph, the second is a zero-size quad. Carets, character limits and text patterns
// count the same way. Text enters and leaves components as UTF-8; these convert (bad bytes become U+FFFD).
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);
// Appends a code point as one or two code units.
void AppendUtf16(std::u16string& out, char32_t codePoint);

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// The code point starting at `i` (a lone surrogate reads as itself).
char32_t CodePointAt(std::u16string_view text, size_t i);
// The number of code units of the character that ends just before `i` (2 for a whole surrogate pair, else 1;
// 0 at the start), and of the one that starts at `i` (0 at the end).
size_t UnitsBefore(std::u16string_view text, size_t i);
size_t UnitsAt(std::u16string_view text, size_t i);

}  // namespace engine
