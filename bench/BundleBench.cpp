/*
 * Times reading 1,000 small text assets from one bundle, both directly and through requests pumped
 * by an engine, against reading the same texts as loose files. One fixture writes both forms to a
 * temporary folder and serves all four benchmarks. Each pass over the bundle opens, reads and
 * unloads it, and the summed byte counts go to DoNotOptimize so that the reads have a used result.
 */
#include "bench/support/SideBySide.h"
#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleWriter.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

using namespace engine;

constexpr int kAssets = 1000;

// One bundle of 1,000 small text assets, and the same bytes as loose files in a folder.
struct Fixture {
  std::string dir;
  std::string bundlePath;
  std::vector<std::string> names;

  Fixture() {
    Logger::SetConsole(false);
    // The process id in the folder name keeps two runs at the same time from writing or deleting
    // each other's files.
    dir = (std::filesystem::temp_directory_path() / ("trivvets-bundle-bench-" + std::to_string(::getpid()))).string();
    BundleWriter writer("bench", false);
    for (int i = 0; i < kAssets; ++i) {
      std::string name = "Table_" + std::to_string(i) + ".json.bytes";
      // Asset 7 is named Table_7.json.bytes and holds the id list [7], so the texts differ only in
      // their number.
      std::string text = R"({"id":[)" + std::to_string(i) + R"(],"text":["a small config table of the bench"]})";
      writer.Add(name, AssetType::Text, std::vector<uint8_t>(text.begin(), text.end()));
      Files::WriteText(dir + "/loose/" + name, text);
      names.push_back(name);
    }
    auto bytes = writer.Finish();
    bundlePath = dir + "/bench";
    Files::WriteBytes(bundlePath, bytes->data(), bytes->size());
  }
  ~Fixture() { Files::DeleteRecursive(dir); }
};

// The static is built on the first call, inside whichever benchmark runs first but ahead of its
// timed loop, and its destructor deletes the folder at program exit.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_BundleSync(benchmark::State& state) {
  Fixture& f = fixture();
  size_t total = 0;
  for (auto _ : state) {
    auto bundle = AssetBundle::LoadFromFile(f.bundlePath);
    for (const std::string& name : f.names) total += bundle->LoadAsset<TextAsset>(name)->bytes().size();
    // Unloading is part of the timed pass, so the next iteration has to open the bundle again.
    bundle->Unload(true);
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_BundleSync)->Unit(benchmark::kMillisecond);

// The loader's path: the bundle and every asset through asynchronous requests, pumped frame by frame.
void BM_BundleAsync(benchmark::State& state) {
  Fixture& f = fixture();
  ManualClock clock;
  ManualWallClock wall;
  Engine engine(clock, wall);
  size_t total = 0;
  for (auto _ : state) {
    auto open = AssetBundle::LoadFromFileAsync(f.bundlePath);
    while (!open->isDone()) engine.Step(1.0 / 60);
    auto bundle = open->assetBundle();
    std::vector<std::shared_ptr<AssetBundleRequest>> requests;
    requests.reserve(kAssets);
    for (const std::string& name : f.names) requests.push_back(bundle->LoadAssetAsync(name, AssetType::Text));
    // One step serves all 1,000 requests: the loop below takes each asset without asking isDone
    // first.
    engine.Step(1.0 / 60);
    for (auto& r : requests) total += static_cast<TextAsset*>(r->asset())->bytes().size();
    bundle->Unload(true);
  }
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_BundleAsync)->Unit(benchmark::kMillisecond);

void BM_LooseFiles(benchmark::State& state) {
  Fixture& f = fixture();
  size_t total = 0;
  for (auto _ : state)
    for (const std::string& name : f.names) total += Files::ReadBytes(f.dir + "/loose/" + name)->size();
  // The total spans all iterations, not one pass.
  benchmark::DoNotOptimize(total);
  state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_LooseFiles)->Unit(benchmark::kMillisecond);

// The goal of the bundle reader: opening the bundle and reading its 1,000 text assets costs at most 1.5x
// reading the same bytes as 1,000 plain files.
void BM_BundleVsPlainFiles(benchmark::State& state) {
  Fixture& f = fixture();
  size_t total = 0;
  RunSideBySide(
      state,
      [&] {
        auto bundle = AssetBundle::LoadFromFile(f.bundlePath);
        for (const std::string& name : f.names) total += bundle->LoadAsset<TextAsset>(name)->bytes().size();
        bundle->Unload(true);
      },
      [&] {
        for (const std::string& name : f.names) total += Files::ReadBytes(f.dir + "/loose/" + name)->size();
      });
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_BundleVsPlainFiles)->Unit(benchmark::kMillisecond);

}  // namespace
