/*
 * Remembers a level per zone in a list cached in memory and stored as a JSON array under one
 * preferences key. Reads go through GetAll, which loads on first use; Add changes the cache and
 * saves at once.
 */
#include "net/login/LoginRecord.h"

#include "engine/core/Log.h"
#include "services/PlayerPrefsX.h"

#include <limits>

std::optional<std::vector<LoginRecord::Data>> LoginRecord::_data_list;

namespace {
constexpr const char* kKey = "LoginRecord";

bool IsInt32(const nlohmann::json& v) {
  // Unsigned is tested first because is_number_integer is true for it too, and a huge value read
  // as int64_t would wrap: 2^64-1 would pass as -1.
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
  if (v.is_number_integer())
    return v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
           v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
  return false;
}
}  // namespace

const std::vector<LoginRecord::Data>& LoginRecord::GetAll() {
  if (!_data_list) Load();
  return *_data_list;
}

std::optional<LoginRecord::Data> LoginRecord::Get(int zone) {
  for (const Data& d : GetAll())
    if (d.zone == zone) return d;
  return std::nullopt;
}

void LoginRecord::Add(Data data) {
  // Called for its loading effect: the list must exist before it is dereferenced.
  GetAll();
  for (Data& d : *_data_list) {
    if (d.zone == data.zone) {
      d.level = data.level;
      Save();
      return;
    }
  }
  _data_list->push_back(data);
  Save();
}

void LoginRecord::Save() {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Data& d : GetAll()) {
    nlohmann::ordered_json entry;
    entry["zone"] = d.zone;
    entry["level"] = d.level;
    list.push_back(std::move(entry));
  }
  PlayerPrefsX::SetOrdered(kKey, list);
}

void LoginRecord::Load() {
  // Created before any check, so each early return leaves a loaded list and GetAll doesn't load
  // again.
  _data_list.emplace();
  if (!PlayerPrefsX::HasKey(kKey)) return;
  nlohmann::json stored = PlayerPrefsX::Get(kKey);
  if (!stored.is_array()) {
    engine::LogError("[LoginRecord] the stored login record is not a list; it is ignored");
    return;
  }
  for (const nlohmann::json& element : stored) {
    if (!element.is_object() || !element.contains("zone") || !element.contains("level") || !IsInt32(element["zone"]) ||
        !IsInt32(element["level"])) {
      engine::LogError("[LoginRecord] a stored login record is not {{\"zone\", \"level\"}}; {} records read",
                       _data_list->size());
      // Reading stops at the first bad entry but keeps those before it: if the third of five is
      // bad, two remain.
      return;
    }
    _data_list->push_back({element["zone"].get<int32_t>(), element["level"].get<int32_t>()});
  }
}

void LoginRecord::Show() {
  for (const Data& d : GetAll()) engine::LogError("zone = {}, level = {}", d.zone, d.level);
}

// Drops only the cache; the next GetAll reads the stored list again.
void LoginRecord::Reset() { _data_list.reset(); }
