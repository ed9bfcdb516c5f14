/*
 * Wraps PCRE2's 16-bit library: the constructor compiles a pattern once, and Matches runs it
 * repeatedly over a text, turning PCRE2's offset pairs into index and length.
 */
#include "ui/TextPattern.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <stdexcept>

TextPattern::TextPattern(std::u16string_view pattern, int flags) {
  // Code units, not UTF: UI text may hold lone surrogates, and the patterns are ASCII.
  uint32_t options = 0;
  if (flags & DotAll) options |= PCRE2_DOTALL;
  if (flags & IgnoreCase) options |= PCRE2_CASELESS;
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error, &offset, nullptr);
  if (!code) throw std::logic_error("a text pattern does not compile at " + std::to_string(offset));
  // PCRE2 allocated the code, so the shared pointer needs PCRE2's own free function. Copies of a
  // TextPattern share one compiled pattern.
  code_.reset(code, pcre2_code_free);
}

std::vector<TextPattern::Match> TextPattern::Matches(std::u16string_view text) const {
  std::vector<Match> out;
  std::unique_ptr<pcre2_match_data, void (*)(pcre2_match_data*)> data(
      pcre2_match_data_create_from_pattern(code_.get(), nullptr), pcre2_match_data_free);
  auto subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  size_t at = 0;
  while (at <= text.size()) {
    int rc = pcre2_match(code_.get(), subject, text.size(), at, 0, data.get(), nullptr);
    // No match and a matching error are both negative. Either ends the search with the matches
    // found so far.
    if (rc < 0) break;
    PCRE2_SIZE* v = pcre2_get_ovector_pointer(data.get());
    Match m{v[0], v[1] - v[0], {}};
    uint32_t pairs = pcre2_get_ovector_count(data.get());
    for (uint32_t g = 1; g < pairs; ++g)
      m.groups.push_back(v[2 * g] == PCRE2_UNSET ? Group{} : Group{v[2 * g], v[2 * g + 1] - v[2 * g]});
    // An empty match must step one unit further or the search would stay in place for ever. "a*"
    // on "ba" gives an empty match at 0, "a" at 1 and an empty match at 2, then at is 3 and the
    // loop ends.
    at = m.length == 0 ? v[1] + 1 : v[1];
    out.push_back(std::move(m));
  }
  return out;
}
