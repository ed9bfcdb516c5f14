#pragma once

#include "services/FastFilter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The process-wide checker for text that players type: forbidden words from "normal/BadWords" and the
// allowed UTF-16 code-unit ranges from "normal/CodeRanges". Texts are UTF-16, counted in code units.
class WordFilter {
 public:
  struct Range {
    uint32_t from = 0;
    uint32_t to = 0;
  };

  static constexpr const char* kBadWordsConfigPath = "normal/BadWords";
  static constexpr const char* kCodeRangesConfigPath = "normal/CodeRanges";

  static WordFilter& Instance();

  // Builds a new matcher and reads both configs (through ConfigSource). False, with each error logged, when
  // either config fails: the words read before a failure stay, and the ranges are read even when the word
  // list failed.
  bool Initialize();
  // Drops the matcher; the ranges stay.
  void Release();

  // False without a matcher (before Initialize, after Release).
  bool HasFilterWord(std::u16string_view text) const;
  // The text with every forbidden word masked by `mask`, unit by unit; the text unchanged without a matcher.
  std::u16string Filter(std::u16string text, char16_t mask) const;
  // True when some code unit lies in no allowed range; false for the empty text.
  bool HasNontext(std::u16string_view text) const;
  // No unit outside the ranges and no forbidden word; the word test runs only when the unit test passed.
  bool IsValidName(std::u16string_view text) const;

  const std::vector<Range>& CodeRanges() const { return _coderanges; }

 private:
  void ReadBadWords();
  void ReadCodeRanges();

  std::unique_ptr<FastFilter> _fastFilter;
  std::vector<Range> _coderanges;
};
