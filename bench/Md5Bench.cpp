#include "bench/support/SideBySide.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "frame/Util.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// A 64 MiB cache file of random bytes.
struct Fixture {
  std::string dir;
  std::string path;

  Fixture() {
    engine::Logger::SetConsole(false);
    dir = (std::filesystem::temp_directory_path() / ("trivvets-md5-bench-" + std::to_string(::getpid()))).string();
    path = dir + "/ui_big";
    std::vector<uint8_t> bytes(64u << 20);
    std::mt19937_64 random(7);
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      uint64_t v = random();
      std::memcpy(bytes.data() + i, &v, 8);
    }
    engine::Files::WriteBytes(path, bytes.data(), bytes.size());
  }
  ~Fixture() { engine::Files::DeleteRecursive(dir); }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// `openssl dgst -md5` over the same file: the command-line tool's own speed, process start included.
std::string OpensslDigest(const std::string& path) {
  std::string command = "openssl dgst -md5 -r '" + path + "'";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "";
  char line[256] = {};
  std::string out = std::fgets(line, sizeof line, pipe) ? std::string(line, 32) : std::string();
  ::pclose(pipe);
  return out;
}

// The goal of the cache check: the digest of a 64 MiB cache file at no less than 0.9x the speed of
// `openssl dgst` on this machine ("speed" = baseline time / our time, so at least 0.9).
void BM_CacheFileMd5VsOpensslDgst(benchmark::State& state) {
  Fixture& f = fixture();
  std::string ours, theirs;
  RunSideBySide(
      state,
      [&] {
        int64_t size = 0;
        ours = Lumbra::Util::md5file(f.path, size);
      },
      [&] { theirs = OpensslDigest(f.path); });
  if (ours != theirs) state.SkipWithError("the two digests differ");
  double oursNs = state.counters["ours_ns"], baselineNs = state.counters["baseline_ns"];
  state.counters["speed"] = oursNs > 0 ? baselineNs / oursNs : 0;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(64u << 20));
}
BENCHMARK(BM_CacheFileMd5VsOpensslDgst)->Unit(benchmark::kMillisecond);

}  // namespace
