// The digest of cache files: `Util.md5file` next to an MD5 written by hand in the same process (the file
// read in 64 KiB blocks with read(2) into one buffer, one reused OpenSSL context), over the same files, at
// cache-like sizes from 4 KiB to 64 MiB. Each size hashes a set of files whose sizes add up to at least
// 8 MiB, so small files are timed per call, as the file check meets them. Goal: "speed" (baseline time /
// our time) at least 0.9 at every size.
#include "bench/support/SideBySide.h"
#include "bench/support/Md5ByHand.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "frame/Util.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kSetBytes = 8u << 20;

// Per size, files of random bytes written once for the run.
struct Fixture {
  std::string dir;
  std::map<size_t, std::vector<std::string>> files;

  Fixture() {
    engine::Logger::SetConsole(false);
    dir = (std::filesystem::temp_directory_path() / ("trivvets-md5-bench-" + std::to_string(::getpid()))).string();
  }
  ~Fixture() { engine::Files::DeleteRecursive(dir); }

  const std::vector<std::string>& Of(size_t size) {
    std::vector<std::string>& paths = files[size];
    if (!paths.empty()) return paths;
    std::mt19937_64 random(size);
    std::vector<uint8_t> bytes(size);
    size_t count = std::max<size_t>(1, kSetBytes / size);
    for (size_t n = 0; n < count; ++n) {
      for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        uint64_t v = random();
        std::memcpy(bytes.data() + i, &v, 8);
      }
      std::string path = dir + "/" + std::to_string(size) + "/bundle_" + std::to_string(n);
      engine::Files::WriteBytes(path, bytes.data(), bytes.size());
      paths.push_back(path);
    }
    return paths;
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_Md5FileVsMd5ByHand(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  const std::vector<std::string>& paths = fixture().Of(size);
  std::string ours, theirs;
  Md5ByHand hand;
  RunSideBySide(
      state,
      [&] {
        for (const std::string& path : paths) {
          int64_t length = 0;
          ours = Lumbra::Util::md5file(path, length);
        }
      },
      [&] {
        for (const std::string& path : paths) theirs = hand.Digest(path);
      });
  if (ours != theirs) state.SkipWithError("the two digests differ");
  double oursNs = state.counters["ours_ns"], baselineNs = state.counters["baseline_ns"];
  state.counters["speed"] = oursNs > 0 ? baselineNs / oursNs : 0;
  state.counters["files"] = static_cast<double>(paths.size());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size * paths.size()));
}
BENCHMARK(BM_Md5FileVsMd5ByHand)
    ->Arg(4 << 10)
    ->Arg(8 << 10)
    ->Arg(64 << 10)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->Arg(8 << 20)
    ->Arg(64 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace
