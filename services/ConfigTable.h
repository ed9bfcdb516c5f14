#pragma once

#include "services/ConfigRow.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// A column-major config table: a JSON object whose members are columns (arrays of cells); row i is element i
// of every column. The "id" column is required and gives the number of rows.
class ConfigTable {
 public:
  static constexpr const char* IdKey = "id";

  // A pass over the rows: every step refills the table's one row. The count is taken at the first step.
  class Rows {
   public:
    class iterator {
     public:
      using value_type = ConfigRow;
      using difference_type = std::ptrdiff_t;
      iterator() = default;
      iterator(ConfigTable* table, int index, int count);
      ConfigRow& operator*() const { return table_->_row; }
      ConfigRow* operator->() const { return &table_->_row; }
      iterator& operator++();
      void operator++(int) { ++*this; }
      bool operator==(const iterator& other) const { return index_ == other.index_; }

     private:
      ConfigTable* table_ = nullptr;
      int index_ = -1;  // -1: the end
      int count_ = 0;
    };
    explicit Rows(ConfigTable* table) : table_(table) {}
    iterator begin() const;
    iterator end() const { return {}; }

   private:
    ConfigTable* table_;
  };

  ConfigTable() = default;
  ConfigTable(const ConfigTable&) = delete;
  ConfigTable& operator=(const ConfigTable&) = delete;

  // Takes `data` as the table's columns. False, logged, and the table left without rows when `data` is not
  // an object of arrays, has no "id" column ("数据表中没有id列！！") or has an id that is no integer. A column
  // shorter than "id" is kept: reading one of its missing cells throws ConfigError.
  bool ResetData(nlohmann::json data);
  // The number of rows; 0 without data.
  int Count() const { return _ids ? static_cast<int>(_ids->size()) : 0; }
  // The index of the last row with this id, or -1.
  int IndexOf(int id) const;
  // The table's one row filled with the row of this id (the last one with it); null when none has it. The
  // row is overwritten by the next UseRow, UseRowByIndex or pass step.
  ConfigRow* UseRow(int id);
  // The table's one row filled with row `idx`; null when `idx` is outside [0, Count).
  ConfigRow* UseRowByIndex(int idx);
  // A copy of row `idx` by column name; empty when `idx` is outside [0, Count). Throws ConfigError when a
  // column ends before the row.
  std::map<std::string, nlohmann::json> GetRowByIndex(int idx) const;
  // The id of row `idx`; 0 when `idx` is out of range. Throws ConfigError for an id beyond 32 bits.
  int GetId(int idx) const;
  // A lazy pass over every row, in file order.
  Rows Iterate() { return Rows(this); }
  const nlohmann::json& Data() const { return _datas; }

 private:
  void Fill(int idx);

  nlohmann::json _datas = nlohmann::json::object();
  const nlohmann::json* _ids = nullptr;     // the "id" column inside _datas
  std::vector<ConfigRow::Column> _columns;  // _datas's columns in key order, for refilling the row
  std::unordered_map<int, int> _indexById;  // built at load; a repeated id keeps its last row
  ConfigRow _row;
};
