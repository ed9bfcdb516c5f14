/*
 * Stores under a preference key the local date on which a flag was set, and counts the flag as set
 * while that date is still today. SetFlag writes the text that HasFlag parses later, so nothing
 * has to clear a flag: it lapses when the local date changes. Without a current storage, setting
 * does nothing and asking gives false.
 */
#include "services/DailyFlag.h"

#include "engine/core/ProcessState.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/Storage.h"
#include "services/LocalClock.h"

#include <charconv>

engine::CivilTime DailyFlag::BeginTime{1970, 1, 1};

namespace {

engine::Preferences* Prefs() {
  engine::Storage* storage = engine::Storage::Current();
  return storage ? &storage->Prefs() : nullptr;
}

// "yyyy-MM-dd" (also with one-digit month or day) of a real calendar date.
bool ParseDate(const std::string& text, int& year, int& month, int& day) {
  const char* p = text.data();
  const char* end = p + text.size();
  auto number = [&](int& out) {
    auto [next, ec] = std::from_chars(p, end, out);
    if (ec != std::errc() || next == p) return false;
    p = next;
    return true;
  };
  // Each call of number moves p forward, and p is compared with end before it is dereferenced, so
  // the order of the chain matters. The last test refuses text after the day, as in "2024-03-07
  // 10:00".
  if (!number(year) || p == end || *p++ != '-' || !number(month) || p == end || *p++ != '-' || !number(day) || p != end)
    return false;
  using namespace std::chrono;
  return year >= 1 && year <= 9999 &&
         year_month_day(std::chrono::year(year), std::chrono::month(month), std::chrono::day(day)).ok();
}

}  // namespace

bool DailyFlag::HasFlag(const std::string& key) {
  engine::Preferences* prefs = Prefs();
  if (!prefs || !prefs->HasKey(key)) return false;
  int year, month, day;
  if (!ParseDate(prefs->GetString(key), year, month, day)) return false;
  engine::CivilTime today = LocalClock::NowCivil();
  return year == today.year && month == today.month && day == today.day;
}

void DailyFlag::SetFlag(const std::string& key) {
  if (engine::Preferences* prefs = Prefs())
    prefs->SetString(key, engine::FormatDateTime(LocalClock::NowCivil(), "yyyy-MM-dd"));
}

uint64_t DailyFlag::ZeroClickRemained() {
  using namespace std::chrono;
  auto now = LocalClock::Now();
  // At 23:59:30 this gives 30 seconds; exactly at midnight it gives a full day, 86400, not 0.
  auto midnight = floor<days>(now) + days(1);
  return static_cast<uint64_t>(duration_cast<seconds>(midnight - now).count());
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  DailyFlag::BeginTime = engine::CivilTime{1970, 1, 1};
});
}  // namespace
