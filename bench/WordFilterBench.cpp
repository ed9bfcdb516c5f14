// The word filter against 10,000 words: masking and testing a 1 MiB text (bytes per second), and one
// name check.
#include "services/FastFilter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Words of 2 to 6 units from a pool of 3,000 common Chinese characters and the Latin letters, like a real list.
char16_t RandomUnit(std::mt19937& random) {
  const int pick = std::uniform_int_distribution<int>(0, 3051)(random);
  return pick < 3000 ? static_cast<char16_t>(0x4E00 + pick * 7) : static_cast<char16_t>(u'a' + (pick - 3000) % 26);
}

std::u16string RandomText(std::mt19937& random, size_t length) {
  std::u16string text(length, u' ');
  for (auto& unit : text) unit = RandomUnit(random);
  return text;
}

const FastFilter& TenThousandWords() {
  static const FastFilter filter = [] {
    std::mt19937 random(1);
    FastFilter f;
    for (int i = 0; i < 10000; ++i) f.AddKey(RandomText(random, std::uniform_int_distribution<size_t>(2, 6)(random)));
    f.HasBadWord(u"");
    return f;
  }();
  return filter;
}

const std::u16string& OneMebibyteText() {
  static const std::u16string text = [] {
    std::mt19937 random(2);
    return RandomText(random, (1 << 20) / sizeof(char16_t));
  }();
  return text;
}

void BM_Replace1MiB(benchmark::State& state) {
  const FastFilter& filter = TenThousandWords();
  const std::u16string& text = OneMebibyteText();
  for (auto _ : state) benchmark::DoNotOptimize(filter.Replace(text, u'*'));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_Replace1MiB)->Unit(benchmark::kMillisecond);

void BM_HasBadWord1MiBClean(benchmark::State& state) {
  const FastFilter& filter = TenThousandWords();
  std::u16string text(OneMebibyteText().size(), u'x');
  for (auto _ : state) benchmark::DoNotOptimize(filter.HasBadWord(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size() * sizeof(char16_t)));
}
BENCHMARK(BM_HasBadWord1MiBClean)->Unit(benchmark::kMillisecond);

void BM_NameCheck(benchmark::State& state) {
  const FastFilter& filter = TenThousandWords();
  std::mt19937 random(3);
  std::vector<std::u16string> names;
  for (int i = 0; i < 256; ++i) names.push_back(RandomText(random, 6));
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(filter.HasBadWord(names[i++ & 255]));
}
BENCHMARK(BM_NameCheck);

}  // namespace
