/*
 * Judges and masks text with two tables read from configs: a matcher of forbidden words and a list
 * of permitted code-unit ranges. Initialize fills both, and each reader reports trouble by
 * throwing, which Initialize turns into a log line and a false result. The queries only read these
 * tables, and IsValidName combines the two tests.
 */
#include "services/WordFilter.h"

#include "engine/canvas/UIString.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "services/ConfigSource.h"

#include <charconv>
#include <exception>

namespace {

// "from" and "to" cells: hexadecimal, with or without "0x", that fit in 32 bits.
uint32_t ParseHex(const std::string& text) {
  // "0x4E00" loses its prefix and gives 19968. A bare "0x" keeps it, so parsing stops at the x and
  // the cell is refused.
  std::string_view digits = text;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.remove_prefix(2);
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
    throw ConfigError("\"" + text + "\" is no hexadecimal number of 32 bits");
  }
  return value;
}

}  // namespace

WordFilter& WordFilter::Instance() {
  static WordFilter instance;
  // Registered once, on the first call. The reset assigns a fresh filter to the same object, so
  // references handed out earlier stay valid.
  [[maybe_unused]] static const bool reset = engine::ProcessState::OnReset([] { instance = WordFilter(); });
  return instance;
}

void WordFilter::ReadBadWords() {
  for (const ConfigRow& row :
       JsonManager::ParseConfigRows(ConfigSource::LoadMultiVersionConfigBytes(kBadWordsConfigPath))) {
    // A row without a word is skipped: the matcher cannot hold the empty word.
    _fastFilter->AddKey(engine::ToUtf16(row.Get<std::string>("string")));
  }
}

void WordFilter::ReadCodeRanges() {
  // Parsing comes before the clear, so a config that fails to load leaves the old ranges in place;
  // a bad cell further down leaves the rows before it.
  auto rows = JsonManager::ParseConfigRows(ConfigSource::LoadMultiVersionConfigBytes(kCodeRangesConfigPath));
  _coderanges.clear();
  for (const ConfigRow& row : rows) {
    _coderanges.push_back(Range{ParseHex(row.Get<std::string>("from")), ParseHex(row.Get<std::string>("to"))});
  }
}

bool WordFilter::Initialize() {
  _fastFilter = std::make_unique<FastFilter>();
  bool ok = true;
  for (auto [read, path] : {std::pair{&WordFilter::ReadBadWords, kBadWordsConfigPath},
                            std::pair{&WordFilter::ReadCodeRanges, kCodeRangesConfigPath}}) {
    try {
      (this->*read)();
    } catch (const std::exception& e) {
      engine::LogError("{}: {}", path, e.what());
      ok = false;
    }
  }
  return ok;
}

void WordFilter::Release() { _fastFilter.reset(); }

bool WordFilter::HasFilterWord(std::u16string_view text) const { return _fastFilter && _fastFilter->HasBadWord(text); }

std::u16string WordFilter::Filter(std::u16string text, char16_t mask) const {
  if (!_fastFilter) return text;
  return _fastFilter->Replace(std::move(text), mask);
}

bool WordFilter::HasNontext(std::u16string_view text) const {
  // With no ranges loaded, any non-empty text returns true, so IsValidName then refuses it. A
  // character above 0xFFFF is tested as its two surrogate units, and both need a range.
  for (char16_t unit : text) {
    bool covered = false;
    for (const Range& range : _coderanges) {
      if (range.from <= unit && unit <= range.to) {
        covered = true;
        break;
      }
    }
    if (!covered) return true;
  }
  return false;
}

bool WordFilter::IsValidName(std::u16string_view text) const { return !HasNontext(text) && !HasFilterWord(text); }
