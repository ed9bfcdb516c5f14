#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A cell of a config table that a getter cannot convert (wrong kind, overflow, bad number text). Readers of
// rows catch it; it never leaves the component that reads the table.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One row of a config table: the row's cell of every column, by column name. The row refers to cells it
// does not own (those of its table); a table refills its one row for every step of a pass.
class ConfigRow {
 public:
  // The cell of column `key` as a T: std::string, int64_t, double (integers widen), bool or nlohmann::json.
  // The empty T ("", 0, false, null) for a missing column or a null cell. Throws ConfigError for a cell of
  // another kind.
  template <class T>
  T Get(std::string_view key) const;
  // The cell itself, or null when the row has no such column. Throws ConfigError when the column ends
  // before this row (every getter below reads through it).
  const nlohmann::json* Cell(std::string_view key) const;
  // The cell, or a null node for a missing column.
  const nlohmann::json& operator[](std::string_view key) const;

  // 0 for a missing column or a null cell; integers as they are, doubles rounded half to even, decimal texts
  // parsed, booleans as 1 or 0. Throws ConfigError on overflow, for a text that is no integer and for arrays
  // and objects.
  int GetInt(std::string_view key) const;
  // A copy of the array cell. Nullopt (logged "<key> Can't convert to array.") for a missing column or a null
  // cell; throws ConfigError for a cell of another kind.
  std::optional<std::vector<nlohmann::json>> GetList(std::string_view key) const;
  // True when the row has the column, also when its cell is null or the column ends before this row.
  bool Contains(std::string_view key) const;

  // Adds a column that refers to `cell`; both `key` and `cell` must outlive the row's use. Throws
  // ConfigError when the row already has the column.
  void Add(std::string_view key, const nlohmann::json& cell);
  // One column of a table as a row fill reads it.
  struct Column {
    std::string_view key;
    const nlohmann::json::array_t* cells;
  };
  // Replaces the row by the cells at `idx` of columns sorted by key; a column that ends before `idx` is kept
  // and reading it throws ConfigError. The columns must outlive the row's use.
  void Fill(std::span<const Column> columns, size_t idx);
  // Removes every column; keeps the storage, so a refilled row allocates nothing.
  void Clear() { _dict.clear(); }
  size_t Size() const { return _dict.size(); }

  // Converts one cell as GetInt converts a row's cell (shared with the debug switches).
  static int ToInt(const nlohmann::json& cell);
  // A decimal 32-bit integer with optional blanks around it and one sign; nullopt for anything else.
  static std::optional<int> TryParseInt(std::string_view text);

 private:
  struct Entry {
    std::string_view key;
    const nlohmann::json* cell;  // null: the column ends before this row
  };
  const Entry* Find(std::string_view key) const;
  // Sorted by key: a table fills it in its columns' sorted order, so lookups are binary searches.
  std::vector<Entry> _dict;
};

template <>
std::string ConfigRow::Get<std::string>(std::string_view key) const;
template <>
int64_t ConfigRow::Get<int64_t>(std::string_view key) const;
template <>
double ConfigRow::Get<double>(std::string_view key) const;
template <>
bool ConfigRow::Get<bool>(std::string_view key) const;
template <>
nlohmann::json ConfigRow::Get<nlohmann::json>(std::string_view key) const;
