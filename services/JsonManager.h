#pragma once

#include "services/ConfigTable.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The client's JSON front: text to values and back (64-bit integers kept exact, a leading byte-order mark
// accepted) and the bytes of a config table to a table or to a one-pass sequence of rows.
class JsonManager {
 public:
  // A lazy pass over the table in some bytes; the bytes are parsed at the first step, into the one table
  // that every such pass shares. Copy what you keep out of the row before the next step; never nest passes.
  class ConfigRows {
   public:
    explicit ConfigRows(std::optional<Bytes> bytes) : bytes_(std::move(bytes)) {}
    // Parses the bytes; throws ConfigError for missing bytes or bad JSON. The end when the table has no "id".
    ConfigTable::Rows::iterator begin();
    ConfigTable::Rows::iterator end() const { return {}; }

   private:
    std::optional<Bytes> bytes_;
  };

  // Compact JSON text.
  static std::string Serialize(const nlohmann::json& value);
  // Parses JSON text (after a byte-order mark, UTF-8 or UTF-16). Throws ConfigError on a parse error. The
  // JSON value null is logged ("Json.Deserialize出错，得到null，请检查配置格式！！") and returned.
  static nlohmann::json Deserialize(std::string_view text);
  static nlohmann::json Deserialize(std::span<const uint8_t> bytes);
  // Reads and parses a whole file. Null (the path and then the error logged) on any failure.
  static nlohmann::json DeserializeFile(const std::string& path);
  // A typed read through nlohmann's from_json; nullopt (logged) on any failure.
  template <class T>
  static std::optional<T> DeserializeFileAs(const std::string& path);

  // A new table from the bytes of a column-major table. Null (logged) for missing bytes, bad JSON or a
  // top level that is not an object of arrays; a table without "id" comes back without rows.
  static std::unique_ptr<ConfigTable> Parse2Table(const std::optional<Bytes>& bytes);
  static std::unique_ptr<ConfigTable> Parse2Table(std::string_view text);
  // One pass over the rows of the table in the bytes (see ConfigRows).
  static ConfigRows ParseConfigRows(std::optional<Bytes> bytes) { return ConfigRows(std::move(bytes)); }
  static ConfigRows ParseConfigRows(std::string_view text) { return ConfigRows(Bytes(text.begin(), text.end())); }

  // The text of some bytes as UTF-8: a UTF-8 byte-order mark dropped, UTF-16 (by its mark) converted.
  static std::string DecodeText(std::span<const uint8_t> bytes);

 private:
  static ConfigTable& SharedTable();
  static void ReportFileError(const std::string& path, std::string_view error);
};

template <class T>
std::optional<T> JsonManager::DeserializeFileAs(const std::string& path) {
  nlohmann::json value = DeserializeFile(path);
  if (value.is_null()) return std::nullopt;
  try {
    return value.get<T>();
  } catch (const nlohmann::json::exception& e) {
    ReportFileError(path, e.what());
    return std::nullopt;
  }
}
