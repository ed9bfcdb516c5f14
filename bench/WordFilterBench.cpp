// The word filter loaded with 10,000 words: masking and testing a 1 MiB text (bytes per second), and one
// name check (ranges and words).
#include "engine/canvas/UIString.h"
#include "engine/core/Log.h"
#include "services/ConfigSource.h"
#include "services/WordFilter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Units from 3,000 common Chinese characters and the Latin small letters, as in a real list.
char16_t RandomUnit(std::mt19937& random) {
  const int pick = std::uniform_int_distribution<int>(0, 3025)(random);
  return pick < 3000 ? static_cast<char16_t>(0x4E00 + pick * 7) : static_cast<char16_t>(u'a' + pick - 3000);
}

std::u16string RandomText(std::mt19937& random, size_t length) {
  std::u16string text(length, u' ');
  for (auto& unit : text) unit = RandomUnit(random);
  return text;
}

// The singleton, initialised once from tables of 10,000 words of 2 to 6 units.
const WordFilter& LoadedFilter() {
  static const bool loaded = [] {
    engine::Logger::SetConsole(false);
    std::mt19937 random(1);
    std::string ids, words;
    for (int i = 0; i < 10000; ++i) {
      ids += (i ? "," : "") + std::to_string(i);
      words += (i ? ",\"" : "\"") +
               engine::ToUtf8(RandomText(random, std::uniform_int_distribution<size_t>(2, 6)(random))) + "\"";
    }
    ConfigSource::SetLoaders(
        ConfigSource::FromMemory({{"normal/BadWords", "{\"id\":[" + ids + "],\"string\":[" + words + "]}"},
                                  {"normal/CodeRanges", R"({"id":[1,2],"from":["61","4E00"],"to":["7A","9FA5"]})"}}),
        nullptr);
    return WordFilter::Instance().Initialize();
  }();
  if (!loaded) std::abort();
  return WordFilter::Instance();
}

const std::u16string& OneMebibyteText() {
  static const std::u16string text = [] {
    std::mt19937 random(2);
    return RandomText(random, (1 << 20) / sizeof(char16_t));
  }();
  return text;
}

void BM_Filter1MiB(benchmark::State& state) {
  const WordFilter& filter = LoadedFilter();
  const std::u16string& text = OneMebibyteText();
  for (auto _ : state) benchmark::DoNotOptimize(filter.Filter(text, u'*'));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_Filter1MiB)->Unit(benchmark::kMillisecond);

// A text in which no word occurs: the plain walk over the automaton.
void BM_HasFilterWord1MiBClean(benchmark::State& state) {
  const WordFilter& filter = LoadedFilter();
  const std::u16string text(OneMebibyteText().size(), u'x');
  for (auto _ : state) benchmark::DoNotOptimize(filter.HasFilterWord(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_HasFilterWord1MiBClean)->Unit(benchmark::kMillisecond);

void BM_IsValidName(benchmark::State& state) {
  const WordFilter& filter = LoadedFilter();
  std::mt19937 random(3);
  std::vector<std::u16string> names;
  for (int i = 0; i < 256; ++i) names.push_back(RandomText(random, 6));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(filter.IsValidName(names[i++ & 255]));
}
BENCHMARK(BM_IsValidName);

}  // namespace
