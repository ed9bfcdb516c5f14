/*
 * Keeps JSON values and time stamps as text in the device preferences. Each method fetches the
 * preferences anew through Prefs() and copes with null. The stamp methods bypass JSON:
 * SaveNowTickByKey writes bare digits and ChecIsNewDayByKey parses them strictly.
 */
#include "services/PlayerPrefsX.h"

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/Storage.h"
#include "services/JsonManager.h"
#include "services/LocalClock.h"

#include <charconv>

namespace {

using namespace std::chrono;

// 100 ns units from 0001-01-01 to 1970-01-01.
constexpr int64_t kTicksAtUnixEpoch = 621355968000000000LL;
using Ticks = duration<int64_t, std::ratio<1, 10000000>>;

engine::Preferences* Prefs() {
  engine::Storage* storage = engine::Storage::Current();
  return storage ? &storage->Prefs() : nullptr;
}

// Local time, not UTC, so that day borders fall at the device's midnight. A local time of
// 1970-01-01 00:00 gives 621355968000000000.
int64_t NowTicks() { return duration_cast<Ticks>(LocalClock::Now().time_since_epoch()).count() + kTicksAtUnixEpoch; }

}  // namespace

bool PlayerPrefsX::HasKey(const std::string& key) {
  engine::Preferences* prefs = Prefs();
  return prefs && prefs->HasKey(key);
}

void PlayerPrefsX::DeleteKey(const std::string& key) {
  if (engine::Preferences* prefs = Prefs()) prefs->DeleteKey(key);
}

void PlayerPrefsX::Set(const std::string& key, const nlohmann::json& value) {
  if (engine::Preferences* prefs = Prefs()) prefs->SetString(key, JsonManager::Serialize(value));
}

void PlayerPrefsX::SetOrdered(const std::string& key, const nlohmann::ordered_json& value) {
  // The replace handler puts a substitute character for invalid UTF-8, where the default handler
  // would throw.
  if (engine::Preferences* prefs = Prefs())
    prefs->SetString(key, value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

nlohmann::json PlayerPrefsX::Get(const std::string& key) {
  engine::Preferences* prefs = Prefs();
  if (!prefs || !prefs->HasKey(key)) return nullptr;
  std::string text = prefs->GetString(key);
  try {
    return JsonManager::Deserialize(text);
  } catch (const ConfigError& e) {
    engine::LogError("[PlayerPrefsX.Get] {} does not hold JSON: {}", key, e.what());
    return nullptr;
  }
}

void PlayerPrefsX::SaveNowTickByKey(const std::string& key) {
  engine::Preferences* prefs = Prefs();
  if (!prefs) return;
  prefs->SetString(key, std::to_string(NowTicks()));
}

bool PlayerPrefsX::ChecIsNewDayByKey(const std::string& key) {
  engine::Preferences* prefs = Prefs();
  std::string text = prefs ? prefs->GetString(key) : std::string();
  if (text.empty()) return true;
  size_t b = text.find_first_not_of(" \t\r\n");
  size_t e = text.find_last_not_of(" \t\r\n");
  if (b == std::string::npos) return false;
  std::string_view digits(text.data() + b, e - b + 1);
  // std::from_chars takes a minus sign but no plus, so one plus is dropped first.
  if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
  int64_t ticks = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), ticks);
  if (ec != std::errc() || end != digits.data() + digits.size()) return false;
  // In ticks throughout: any 64-bit stamp, however far off, compares without overflow.
  constexpr __int128 kTicksPerDay = 864000000000LL;
  // Rounds down below zero too: stamp -1 gives day -1, where plain division would give 0. Widening
  // before the negation keeps the smallest int64_t from overflowing.
  __int128 day =
      ticks >= 0 ? ticks / kTicksPerDay : -((-static_cast<__int128>(ticks) + kTicksPerDay - 1) / kTicksPerDay);
  // A stamp of 1000 lies in day 0, so the border is 864000000000. The comparison is strict: at
  // exactly that tick the answer is still false.
  __int128 nextMidnight = (day + 1) * kTicksPerDay;
  return NowTicks() > nextMidnight;
}
