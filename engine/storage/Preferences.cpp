#include "engine/storage/Preferences.h"

#include "engine/core/Log.h"
#include "engine/storage/DiskSync.h"
#include "engine/storage/Files.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

namespace {

using nlohmann::json;

// Reads the file's top-level object without building anything nested: only the values a getter can
// return (texts, integers that fit an int, finite numbers) are kept. Anything else under a key is
// counted as corrupt and skipped, however deep it goes, so a hostile file costs no stack.
class FlatReader : public nlohmann::json_sax<json> {
 public:
  json values = json::object();
  std::vector<std::string> corruptKeys;
  bool topIsObject = false;

  bool null() override { return Scalar(nullptr); }
  bool boolean(bool) override { return Scalar(nullptr); }
  bool number_integer(number_integer_t v) override {
    return v >= INT_MIN && v <= INT_MAX ? Scalar(json(v)) : Scalar(nullptr);
  }
  bool number_unsigned(number_unsigned_t v) override {
    return v <= static_cast<number_unsigned_t>(INT_MAX) ? Scalar(json(v)) : Scalar(nullptr);
  }
  bool number_float(number_float_t v, const string_t&) override {
    return std::isfinite(v) && std::fabs(v) <= FLT_MAX ? Scalar(json(v)) : Scalar(nullptr);
  }
  bool string(string_t& v) override { return Scalar(json(std::move(v))); }
  bool binary(binary_t&) override { return Scalar(nullptr); }
  bool start_object(std::size_t) override { return Open(true); }
  bool key(string_t& k) override {
    if (depth_ == 1) key_ = std::move(k);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // A null `value` marks the current key's value as one no getter returns.
  bool Scalar(json value) {
    if (depth_ == 0) return false;  // the top level is no object
    if (depth_ == 1) {
      if (value.is_null()) Corrupt();
      else values[key_] = std::move(value);
    }
    return true;
  }
  bool Open(bool object) {
    if (depth_ == 0) {
      if (!object) return false;
      topIsObject = true;
    } else if (depth_ == 1) {
      Corrupt();
    }
    ++depth_;
    return true;
  }
  bool Close() {
    --depth_;
    return true;
  }
  void Corrupt() {
    values.erase(key_);
    corruptKeys.push_back(key_);
  }

  int depth_ = 0;
  std::string key_;
};

}  // namespace

Preferences::Preferences(std::string path, DiskSync* sync) : path_(std::move(path)), sync_(sync) {
  std::optional<std::string> text = Files::ReadText(path_);
  if (!text) {
    if (Files::Exists(path_)) LogError("preferences file {} cannot be read; starting with empty preferences", path_);
    return;
  }
  FlatReader reader;
  if (!nlohmann::json::sax_parse(*text, &reader) || !reader.topIsObject) {
    // The next save would overwrite it: keep the damaged file beside for whoever can mend it.
    std::string kept = path_ + ".corrupt";
    if (std::rename(path_.c_str(), kept.c_str()) == 0)
      LogError("preferences file {} is corrupt; kept as {}, starting with empty preferences", path_, kept);
    else LogError("preferences file {} is corrupt; starting with empty preferences", path_);
    return;
  }
  for (const std::string& key : reader.corruptKeys)
    LogError("preferences file {}: the value of \"{}\" is corrupt and ignored", path_, key);
  values_ = std::move(reader.values);
}

Preferences::~Preferences() {
  // A destructor that throws ends the process and loses every preference: log instead.
  try {
    if (dirty_) Write(FileSync::Durable);
  } catch (const std::exception& e) {
    LogError("preferences could not be saved to {}: {}", path_, e.what());
  } catch (...) {
    LogError("preferences could not be saved to {}", path_);
  }
}

const nlohmann::json* Preferences::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &*it;
}

bool Preferences::HasKey(std::string_view key) const { return Find(key) != nullptr; }

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  const nlohmann::json* v = Find(key);
  return v && v->is_string() ? v->get<std::string>() : std::string(fallback);
}

int Preferences::GetInt(std::string_view key, int fallback) const {
  const nlohmann::json* v = Find(key);
  return v && v->is_number_integer() ? v->get<int>() : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
  const nlohmann::json* v = Find(key);
  return v && v->is_number_float() ? v->get<float>() : fallback;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
  values_[std::string(key)] = std::string(value);
  dirty_ = true;
}

void Preferences::SetInt(std::string_view key, int value) {
  values_[std::string(key)] = value;
  dirty_ = true;
}

void Preferences::SetFloat(std::string_view key, float value) {
  values_[std::string(key)] = static_cast<double>(value);
  dirty_ = true;
}

void Preferences::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void Preferences::DeleteAll() {
  values_ = nlohmann::json::object();
  dirty_ = true;
}

bool Preferences::Save() { return Write(sync_ ? FileSync::Deferred : FileSync::Durable); }

bool Preferences::SaveChanges(double now) {
  constexpr double kInterval = 1.0;
  if (!dirty_ || (lastSave_ && now - *lastSave_ < kInterval)) return true;
  lastSave_ = now;
  return Save();
}

bool Preferences::Write(FileSync sync) {
  // Keys and texts come from scripts and may hold broken UTF-8: save them with replacement characters.
  std::string text = values_.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (!Files::WriteBytes(path_, text.data(), text.size(), sync)) {
    LogError("preferences could not be saved to {}", path_);
    return false;
  }
  if (sync == FileSync::Deferred) sync_->Queue(path_);
  dirty_ = false;
  return true;
}

}  // namespace engine
