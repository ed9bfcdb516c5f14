/*
 * Gives typed access to one config row, held as a list of keys with pointers to JSON cells owned
 * elsewhere, which must outlive the row. Add or Fill builds the list in key order, and the getters
 * reach it through Cell and the binary search in Find. A column the row lacks reads as a default
 * value, while a column that ends too early or a cell of the wrong kind throws ConfigError.
 */
#include "services/ConfigRow.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

using nlohmann::json;

const char* KindName(const json& cell) {
  switch (cell.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "integer";
    case json::value_t::number_float:
      return "number";
    case json::value_t::string:
      return "text";
    case json::value_t::array:
      return "array";
    case json::value_t::object:
      return "object";
    default:
      return "binary";
  }
}

// Being noreturn, it lets ToInt end its default case without a return value.
[[noreturn]] void Unconvertible(const json& cell, const char* wanted) {
  throw ConfigError(fmt::format("cannot convert a {} cell to {}", KindName(cell), wanted));
}

int IntFromText(const std::string& text) {
  std::optional<int> v = ConfigRow::TryParseInt(text);
  if (!v) throw ConfigError(fmt::format("the text \"{}\" is not a 32-bit integer", text));
  return *v;
}

}  // namespace

// Accepts surrounding blanks, one optional sign and decimal digits only: " -42 " gives -42, while
// "", "+", "1.5" and "4 2" give nothing.
std::optional<int> ConfigRow::TryParseInt(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  size_t sign = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  if (text.size() == sign || text.find_first_not_of("0123456789", sign) != std::string_view::npos) return std::nullopt;
  int64_t v = 0;
  for (char c : text.substr(sign)) {
    v = v * 10 + (c - '0');
    // Leaving at the first excess keeps v from overflowing on long digit strings. The extra 1 lets
    // 2147483648 through, which is valid only with a minus; the range test below refuses it
    // otherwise.
    if (v > static_cast<int64_t>(INT_MAX) + 1) return std::nullopt;
  }
  if (text[0] == '-') v = -v;
  if (v < INT_MIN || v > INT_MAX) return std::nullopt;
  return static_cast<int>(v);
}

// The lenient conversion: null reads 0, booleans read 1 or 0, and text is parsed. Numbers outside
// the 32-bit range throw instead of wrapping.
int ConfigRow::ToInt(const json& cell) {
  switch (cell.type()) {
    case json::value_t::null:
      return 0;
    case json::value_t::boolean:
      return cell.get<bool>() ? 1 : 0;
    case json::value_t::number_unsigned: {
      uint64_t u = cell.get<uint64_t>();
      if (u > static_cast<uint64_t>(INT_MAX)) throw ConfigError(fmt::format("{} overflows a 32-bit integer", u));
      return static_cast<int>(u);
    }
    case json::value_t::number_integer: {
      int64_t i = cell.get<int64_t>();
      if (i < INT_MIN || i > INT_MAX) throw ConfigError(fmt::format("{} overflows a 32-bit integer", i));
      return static_cast<int>(i);
    }
    case json::value_t::number_float: {
      double d = cell.get<double>();
      // Halves go to the even neighbour: 2.5 reads 2, 3.5 reads 4.
      double r = std::nearbyint(d);
      // Written as a negated range so that NaN, which fails both comparisons, is refused too.
      if (!(r >= INT_MIN && r <= INT_MAX)) throw ConfigError(fmt::format("{} overflows a 32-bit integer", d));
      return static_cast<int>(r);
    }
    case json::value_t::string:
      return IntFromText(cell.get_ref<const std::string&>());
    default:
      Unconvertible(cell, "an integer");
  }
}

// The binary search needs _dict sorted by key, which Add maintains and Fill takes over from its
// columns.
const ConfigRow::Entry* ConfigRow::Find(std::string_view key) const {
  auto it =
      std::lower_bound(_dict.begin(), _dict.end(), key, [](const Entry& e, std::string_view k) { return e.key < k; });
  return it != _dict.end() && it->key == key ? &*it : nullptr;
}

// Null means the row has no such column. A column that is known but too short for this row throws
// instead, so it cannot pass for a default.
const json* ConfigRow::Cell(std::string_view key) const {
  const Entry* entry = Find(key);
  if (!entry) return nullptr;
  if (!entry->cell) throw ConfigError(fmt::format("the column {} ends before this row", key));
  return entry->cell;
}

// Also true for a column that ends before this row, although reading it throws.
bool ConfigRow::Contains(std::string_view key) const { return Find(key) != nullptr; }

const json& ConfigRow::operator[](std::string_view key) const {
  // Static, so the reference returned for an absent column stays valid after the call.
  static const json null;
  const json* cell = Cell(key);
  return cell ? *cell : null;
}

void ConfigRow::Add(std::string_view key, const json& cell) {
  // Keys arriving in ascending order are appended without a search; others are inserted in their
  // place, as "b" after "a" and "c".
  if (_dict.empty() || _dict.back().key < key) {
    _dict.push_back(Entry{key, &cell});
    return;
  }
  auto it =
      std::lower_bound(_dict.begin(), _dict.end(), key, [](const Entry& e, std::string_view k) { return e.key < k; });
  if (it != _dict.end() && it->key == key) throw ConfigError(fmt::format("the row already has the column {}", key));
  _dict.insert(it, Entry{key, &cell});
}

// Replaces the whole content, so one row object can be filled repeatedly. The columns must already
// be sorted by key without duplicates, since nothing is checked here.
void ConfigRow::Fill(std::span<const Column> columns, size_t idx) {
  _dict.resize(columns.size());
  for (size_t i = 0; i < columns.size(); ++i) {
    const json::array_t& cells = *columns[i].cells;
    // For a column of 3 cells and idx 3 the pointer is null, and Cell throws only if that column
    // is read.
    _dict[i] = Entry{columns[i].key, idx < cells.size() ? &cells[idx] : nullptr};
  }
}

int ConfigRow::GetInt(std::string_view key) const {
  const json* cell = Cell(key);
  return cell ? ToInt(*cell) : 0;
}

// An absent or null cell is logged and gives nullopt, whereas an empty array gives an empty list.
// The elements are copied out of the cell.
std::optional<std::vector<json>> ConfigRow::GetList(std::string_view key) const {
  const json* cell = Cell(key);
  if (!cell || cell->is_null()) {
    engine::LogError("{} Can't convert to array.", key);
    return std::nullopt;
  }
  if (!cell->is_array()) Unconvertible(*cell, "an array");
  return cell->get<std::vector<json>>();
}

// Strict, unlike GetInt: a number is not turned into text but throws.
template <>
std::string ConfigRow::Get<std::string>(std::string_view key) const {
  const json* cell = Cell(key);
  if (!cell || cell->is_null()) return {};
  if (!cell->is_string()) Unconvertible(*cell, "a text");
  return cell->get<std::string>();
}

template <>
int64_t ConfigRow::Get<int64_t>(std::string_view key) const {
  const json* cell = Cell(key);
  if (!cell || cell->is_null()) return 0;
  // is_number_integer also holds for unsigned cells, so values above INT64_MAX must be caught
  // before the conversion would wrap them.
  if (cell->is_number_unsigned() && cell->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
    throw ConfigError("the integer overflows 64 bits");
  if (!cell->is_number_integer()) Unconvertible(*cell, "a 64-bit integer");
  return cell->get<int64_t>();
}

template <>
double ConfigRow::Get<double>(std::string_view key) const {
  const json* cell = Cell(key);
  if (!cell || cell->is_null()) return 0;
  // Integer cells count as numbers too, so 3 reads as 3.0.
  if (!cell->is_number()) Unconvertible(*cell, "a number");
  return cell->get<double>();
}

template <>
bool ConfigRow::Get<bool>(std::string_view key) const {
  const json* cell = Cell(key);
  if (!cell || cell->is_null()) return false;
  // The numbers 0 and 1 are refused, although ToInt accepts booleans the other way round.
  if (!cell->is_boolean()) Unconvertible(*cell, "a boolean");
  return cell->get<bool>();
}

// Returns a copy of the cell of whatever kind, and JSON null for an absent column.
template <>
json ConfigRow::Get<json>(std::string_view key) const {
  const json* cell = Cell(key);
  return cell ? *cell : json();
}
