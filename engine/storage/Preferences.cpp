#include "engine/storage/Preferences.h"

#include "engine/core/Log.h"
#include "engine/storage/Files.h"

namespace engine {

Preferences::Preferences(std::string path) : path_(std::move(path)) {
  std::optional<std::string> text = Files::ReadText(path_);
  if (!text) return;
  nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    LogError("preferences file {} is corrupt; starting with empty preferences", path_);
    return;
  }
  values_ = std::move(parsed);
}

Preferences::~Preferences() {
  if (dirty_) Save();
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

bool Preferences::Save() {
  if (!Files::WriteAtomic(path_, values_.dump(1))) {
    LogError("preferences could not be saved to {}", path_);
    return false;
  }
  dirty_ = false;
  return true;
}

}  // namespace engine
