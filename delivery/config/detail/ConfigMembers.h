#pragma once

#include "engine/core/Log.h"
#include "services/JsonManager.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <string>
#include <vector>

// Member readers shared by the launch configuration files. Each throws ConfigMemberError naming the member;
// the readers' Load catches it, logs it and returns false.
namespace config_members {

struct ConfigMemberError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline const nlohmann::json& Object(const nlohmann::json& value, const char* what) {
  if (!value.is_object()) throw ConfigMemberError(std::string(what) + " is not an object");
  return value;
}

inline const nlohmann::json& Required(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end()) throw ConfigMemberError(std::string("member \"") + key + "\" is missing");
  return *it;
}

inline const nlohmann::json* Optional(const nlohmann::json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

inline int32_t Int32(const nlohmann::json& value, const char* key) {
  if (!value.is_number_integer()) throw ConfigMemberError(std::string("member \"") + key + "\" is not an integer");
  if (value.is_number_unsigned() ? value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())
                                 : value.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                       value.get<int64_t>() > std::numeric_limits<int32_t>::max())
    throw ConfigMemberError(std::string("member \"") + key + "\" is out of the 32-bit range");
  return static_cast<int32_t>(value.get<int64_t>());
}

inline int32_t RequiredInt32(const nlohmann::json& object, const char* key) {
  return Int32(Required(object, key), key);
}

// A member that must be a JSON string.
inline std::string String(const nlohmann::json& value, const char* key) {
  if (!value.is_string()) throw ConfigMemberError(std::string("member \"") + key + "\" is not a string");
  return value.get<std::string>();
}

// A member converted to text: a number reads as its decimal text, a missing member as null.
inline std::optional<std::string> Text(const nlohmann::json& object, const char* key) {
  const nlohmann::json* value = Optional(object, key);
  if (!value) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  if (value->is_number()) return value->dump();
  if (value->is_boolean()) return value->get<bool>() ? "True" : "False";
  throw ConfigMemberError(std::string("member \"") + key + "\" is not a text");
}

inline std::vector<std::string> Strings(const nlohmann::json& object, const char* key) {
  const nlohmann::json& value = Required(object, key);
  if (!value.is_array()) throw ConfigMemberError(std::string("member \"") + key + "\" is not an array");
  std::vector<std::string> out;
  out.reserve(value.size());
  for (const auto& item : value) out.push_back(String(item, key));
  return out;
}

inline const nlohmann::json& Array(const nlohmann::json& value, const char* what) {
  if (!value.is_array()) throw ConfigMemberError(std::string(what) + " is not an array");
  return value;
}

// Reads `filepath` as JSON and hands it to `fill`. False, with "[reader] path: failure" logged, when nothing
// was read or `fill` throws.
template <class Fill>
bool LoadFile(const std::string& filepath, std::string_view reader, Fill&& fill) {
  try {
    nlohmann::json file = JsonManager::DeserializeFile(filepath);
    if (file.is_null()) throw ConfigMemberError("nothing was read");
    fill(file);
    return true;
  } catch (const std::exception& e) {
    engine::LogError("[{}] {}: {}", reader, filepath, e.what());
    return false;
  }
}

}  // namespace config_members
