#pragma once

#include <nlohmann/json.hpp>

#include <string>

// Structured values in the device preferences, each stored as its JSON text, and once-a-day time stamps.
// Without installed storage nothing is stored and every read answers as for a missing key.
class PlayerPrefsX {
 public:
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  // Stores the compact JSON text of `value` (a text is stored as a JSON string).
  static void Set(const std::string& key, const nlohmann::json& value);
  // The same, keeping the members of objects in their insertion order.
  static void SetOrdered(const std::string& key, const nlohmann::ordered_json& value);
  // The stored text JSON-decoded; null for a missing key, and null (logged) for a text that is not JSON.
  static nlohmann::json Get(const std::string& key);
  // Stores the local time as a decimal count of 100 ns units since 0001-01-01 00:00:00.
  static void SaveNowTickByKey(const std::string& key);
  // True for a missing key and when the local time is past the midnight after the stamp; false for a key
  // holding anything but a number.
  static bool ChecIsNewDayByKey(const std::string& key);
};
