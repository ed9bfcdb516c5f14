#include "bench/support/SideBySide.h"
#include "services/JsonManager.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

namespace {

constexpr int kRows = 5000;
constexpr int kColumns = 20;

std::string ColumnName(int c) { return "col" + std::to_string(c); }

// A table of integers, numbers and texts in the shipped column-major form.
const std::string& TableText() {
  static const std::string text = [] {
    nlohmann::json table = nlohmann::json::object();
    for (int r = 0; r < kRows; ++r) table["id"].push_back(r + 1);
    for (int c = 0; c < kColumns - 1; ++c) {
      nlohmann::json& column = table[ColumnName(c)];
      for (int r = 0; r < kRows; ++r) {
        if (c % 3 == 0) column.push_back(r * c);
        else if (c % 3 == 1) column.push_back(r * 0.25);
        else column.push_back("text " + std::to_string(r));
      }
    }
    return table.dump();
  }();
  return text;
}

std::vector<std::string> Columns() {
  std::vector<std::string> names{"id"};
  for (int c = 0; c < kColumns - 1; ++c) names.push_back(ColumnName(c));
  return names;
}

// Every cell by row id through UseRow and the row's getters by column name, against plain nlohmann-json
// indexed directly by column name and row index (the ids are the row numbers plus one). Goal: ratio <= 1.2.
void BM_ConfigTableReadEveryCellById(benchmark::State& state) {
  const std::string& text = TableText();
  std::vector<std::string> names = Columns();
  auto table = JsonManager::Parse2Table(text);
  nlohmann::json plain = nlohmann::json::parse(text);
  RunSideBySide(
      state,
      [&] {
        for (int id = 1; id <= kRows; ++id) {
          ConfigRow* row = table->UseRow(id);
          for (const std::string& name : names) benchmark::DoNotOptimize(row->Cell(name));
        }
      },
      [&] {
        for (int r = 0; r < kRows; ++r)
          for (const std::string& name : names) benchmark::DoNotOptimize(&plain[name][r]);
      });
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_ConfigTableReadEveryCellById)->Unit(benchmark::kMillisecond);

// The same with the load: Parse2Table against nlohmann-json's parse.
void BM_ConfigTableLoadAndReadEveryCellById(benchmark::State& state) {
  const std::string& text = TableText();
  std::vector<std::string> names = Columns();
  RunSideBySide(
      state,
      [&] {
        auto table = JsonManager::Parse2Table(text);
        for (int id = 1; id <= kRows; ++id) {
          ConfigRow* row = table->UseRow(id);
          for (const std::string& name : names) benchmark::DoNotOptimize(row->Cell(name));
        }
      },
      [&] {
        nlohmann::json plain = nlohmann::json::parse(text);
        for (int r = 0; r < kRows; ++r)
          for (const std::string& name : names) benchmark::DoNotOptimize(&plain[name][r]);
      });
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_ConfigTableLoadAndReadEveryCellById)->Unit(benchmark::kMillisecond);

// The same reads in one pass over the rows, as the table readers do at load time.
void BM_ConfigRowsPass(benchmark::State& state) {
  const std::string& text = TableText();
  std::vector<std::string> names = Columns();
  RunSideBySide(
      state,
      [&] {
        for (ConfigRow& row : JsonManager::ParseConfigRows(text))
          for (const std::string& name : names) benchmark::DoNotOptimize(row.Cell(name));
      },
      [&] {
        nlohmann::json plain = nlohmann::json::parse(text);
        for (int r = 0; r < kRows; ++r)
          for (const std::string& name : names) benchmark::DoNotOptimize(&plain[name][r]);
      });
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_ConfigRowsPass)->Unit(benchmark::kMillisecond);

}  // namespace
