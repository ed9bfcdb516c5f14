#include "services/ConfigTable.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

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
  _indexById.clear();
  _columns.clear();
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
  }
  _datas = std::move(data);
  _ids = &_datas[IdKey];
  // The object's members come in key order, which is the order a row keeps.
  for (auto column = _datas.cbegin(); column != _datas.cend(); ++column)
    _columns.push_back(ConfigRow::Column{column.key(), column->get_ptr<const json::array_t*>()});
  // Rows read by id in a loop would otherwise scan the id column for each: one index, the later row of a
  // repeated id overwriting the earlier. Ids beyond 32 bits never match a request and stay out.
  _indexById.reserve(_ids->size());
  for (int i = 0; i < Count(); ++i) {
    const json& cell = (*_ids)[i];
    if (cell.is_number_unsigned() ? cell.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX)
                                  : cell.get<int64_t>() >= INT_MIN && cell.get<int64_t>() <= INT_MAX)
      _indexById[static_cast<int>(cell.get<int64_t>())] = i;
  }
  return true;
}

int ConfigTable::IndexOf(int id) const {
  auto found = _indexById.find(id);
  return found == _indexById.end() ? -1 : found->second;
}

void ConfigTable::Fill(int idx) { _row.Fill(_columns, static_cast<size_t>(idx)); }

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
  for (auto it = _datas.cbegin(); it != _datas.cend(); ++it) {
    if (static_cast<size_t>(idx) >= it->size())
      throw ConfigError(fmt::format("the column {} ends before row {}", it.key(), idx));
    row.emplace(it.key(), (*it)[idx]);
  }
  return row;
}

int ConfigTable::GetId(int idx) const {
  if (idx < 0 || idx >= Count()) return 0;
  return ConfigRow::ToInt((*_ids)[idx]);
}
