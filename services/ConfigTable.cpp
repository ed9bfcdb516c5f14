#include "services/ConfigTable.h"

#include "engine/core/Log.h"

#include <climits>

using nlohmann::json;

ConfigTable::Rows::iterator::iterator(ConfigTable* table, int index, int count)
    : table_(table), index_(index), count_(count) {
  if (index_ >= count_) index_ = -1;
  else table_->Fill(index_);
}

ConfigTable::Rows::iterator& ConfigTable::Rows::iterator::operator++() {
  if (index_ < 0) return *this;
  // A table whose data was replaced mid-pass ends the pass instead of reading past its columns.
  if (++index_ >= count_ || index_ >= table_->Count()) index_ = -1;
  else table_->Fill(index_);
  return *this;
}

ConfigTable::Rows::iterator ConfigTable::Rows::begin() const { return iterator(table_, 0, table_->Count()); }

bool ConfigTable::ResetData(json data) {
  _row.Clear();
  _ids = nullptr;
  _datas = json::object();
  if (!data.is_object()) {
    engine::LogError("[ConfigTable] the table is not a JSON object of columns");
    return false;
  }
  auto id = data.find(IdKey);
  if (id == data.end()) {
    engine::LogError("数据表中没有id列！！");
    return false;
  }
  if (!id->is_array()) {
    engine::LogError("[ConfigTable] the id column is not an array");
    return false;
  }
  for (const json& cell : *id) {
    if (!cell.is_number_integer()) {
      engine::LogError("[ConfigTable] the id column holds a cell that is not an integer: {}", cell.dump());
      return false;
    }
  }
  for (auto column = data.cbegin(); column != data.cend(); ++column) {
    if (!column->is_array()) {
      engine::LogError("[ConfigTable] the column {} is not an array", column.key());
      return false;
    }
    if (column->size() < id->size()) {
      engine::LogError("[ConfigTable] the column {} has {} cells for {} ids", column.key(), column->size(), id->size());
      return false;
    }
  }
  _datas = std::move(data);
  _ids = &_datas[IdKey];
  return true;
}

int ConfigTable::IndexOf(int id) const {
  if (!_ids) return -1;
  for (int i = Count() - 1; i >= 0; --i) {
    const json& cell = (*_ids)[i];
    // Unsigned cells beyond the signed 64-bit range never match a 32-bit request.
    if (cell.is_number_unsigned() ? cell.get<uint64_t>() == static_cast<uint64_t>(id) && id >= 0
                                  : cell.get<int64_t>() == static_cast<int64_t>(id))
      return i;
  }
  return -1;
}

void ConfigTable::Fill(int idx) {
  _row.Clear();
  // The object's members come in sorted order, which keeps the row sorted without searching.
  for (auto it = _datas.cbegin(); it != _datas.cend(); ++it) _row.Add(it.key(), (*it)[idx]);
}

ConfigRow* ConfigTable::UseRow(int id) {
  int idx = IndexOf(id);
  return idx < 0 ? nullptr : UseRowByIndex(idx);
}

ConfigRow* ConfigTable::UseRowByIndex(int idx) {
  if (idx < 0 || idx >= Count()) return nullptr;
  Fill(idx);
  return &_row;
}

std::map<std::string, json> ConfigTable::GetRowByIndex(int idx) const {
  std::map<std::string, json> row;
  if (idx < 0 || idx >= Count()) return row;
  for (auto it = _datas.cbegin(); it != _datas.cend(); ++it) row.emplace(it.key(), (*it)[idx]);
  return row;
}

int ConfigTable::GetId(int idx) const {
  if (idx < 0 || idx >= Count()) return 0;
  return ConfigRow::ToInt((*_ids)[idx]);
}
