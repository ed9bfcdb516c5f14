#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_16;

// A compiled regular expression (PCRE2) over UI text, which is UTF-16 (engine/canvas/UIString.h): indices and
// lengths count code units, as the text generator's quads do. Immutable once made; main thread only (the
// match data is the caller's).
class TextPattern {
 public:
  enum Flags { None = 0, DotAll = 1, IgnoreCase = 2 };
  struct Group {
    size_t index = std::u16string::npos;  // npos when the group took no part
    size_t length = 0;
  };
  struct Match {
    size_t index = 0;
    size_t length = 0;
    std::vector<Group> groups;  // group 1 first
  };

  // A pattern that does not compile is a fault of the code that wrote it: throws std::logic_error.
  TextPattern(std::u16string_view pattern, int flags);
  // Every match, left to right, without overlap.
  std::vector<Match> Matches(std::u16string_view text) const;

 private:
  std::shared_ptr<pcre2_real_code_16> code_;
};
