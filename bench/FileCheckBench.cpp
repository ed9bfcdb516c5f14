// The hot update's per-file check of cached bundles (`CheckDPathABFileState`) over a cache of N files,
// each side by side with the same work written by hand in the same run:
// - hashing: the check with no verify list digests every file; the baseline builds each cache path, hashes
//   the file (read(2) into one buffer, one OpenSSL context) and compares with the digest looked up in
//   files.txt's map. Goal: ratio (ours / baseline) at most 1.1.
// - trusting the verify list: the check reads no file; the baseline builds each path, stats it and looks
//   the name up in files.txt's and the verify list's digests. Goal: ratio at most 1.3.
// Both run at two cache sizes, so "ns_per_file" shows whether the check stays linear in the number of files.
#include "bench/support/Md5ByHand.h"
#include "bench/support/SideBySide.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Files.h"
#include "engine/storage/Storage.h"

#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using State = ResourceUpdateModule::DPathABFileState;

// The update module without its launch start.
class UpdateModuleAtRest : public ResourceUpdateModule {
 protected:
  void Start() override {}
};

// A cache of `count` files of `size` random bytes, listed in files.txt and in the verify list.
struct Cache {
  std::string root;
  std::unique_ptr<engine::Storage> storage;
  engine::ManualClock clock;
  engine::ManualWallClock wall;
  std::unique_ptr<engine::Engine> engine;
  UpdateModuleAtRest* update = nullptr;
  std::vector<std::string> names;

  Cache(int count, size_t size) {
    engine::Logger::SetConsole(false);
    root = (std::filesystem::temp_directory_path() /
            ("trivvets-filecheck-bench-" + std::to_string(::getpid()) + "-" + std::to_string(count)))
               .string();
    storage = std::make_unique<engine::Storage>(root + "/data", root + "/pkg", root + "/device");
    engine = std::make_unique<engine::Engine>(clock, wall);
    update = engine->CreateObject("ResourceUpdateModule")->AddComponent<UpdateModuleAtRest>();
    std::mt19937_64 random(static_cast<uint64_t>(count));
    std::vector<uint8_t> bytes(size);
    std::string list;
    Md5ByHand hand;
    const std::string folder = ResourceUpdateModule::DPath_Url_WithPlatformNameWithBackSlant();
    for (int i = 0; i < count; ++i) {
      for (size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        uint64_t v = random();
        std::memcpy(bytes.data() + at, &v, 8);
      }
      char name[32];
      std::snprintf(name, sizeof name, "ui/bundle_%05d", i);
      engine::Files::WriteBytes(folder + name, bytes.data(), bytes.size(), engine::FileSync::Deferred);
      list += std::string(name) + "|" + std::to_string(size) + "|" + hand.Digest(folder + name) + "\n";
      names.push_back(name);
    }
    update->ReadFileTxt(list);
    engine::Files::WriteText(folder + "files_verify.txt", list);
    update->ReadFileTxtVerify();
  }
  ~Cache() {
    engine.reset();
    storage.reset();
    engine::Files::DeleteRecursive(root);
  }
};

void report(benchmark::State& state, const Cache& cache) {
  state.counters["files"] = static_cast<double>(cache.names.size());
  state.counters["ns_per_file"] = state.counters["ours_ns"] / static_cast<double>(cache.names.size());
}

void BM_FileCheckVsHashingByHand(benchmark::State& state) {
  Cache cache(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
  const std::string folder = ResourceUpdateModule::DPath_Url_WithPlatformNameWithBackSlant();
  const auto& listed = ResourceUpdateModule::m_ABNameAndMD5List;
  Md5ByHand hand;
  int same = 0, handSame = 0;
  RunSideBySide(
      state,
      [&] {
        for (const std::string& name : cache.names)
          same += ResourceUpdateModule::CheckDPathABFileState(name, false, false, false) == State::ExistAndMD5Same;
      },
      [&] {
        for (const std::string& name : cache.names) {
          auto it = listed.find(name);
          handSame += it != listed.end() && hand.Digest(folder + name) == it->second;
        }
      });
  if (same != handSame || same != static_cast<int>(state.iterations() * cache.names.size()))
    state.SkipWithError("the check did not pass every file");
  report(state, cache);
}
BENCHMARK(BM_FileCheckVsHashingByHand)->Args({500, 16 << 10})->Args({2000, 16 << 10})->Unit(benchmark::kMillisecond);

void BM_TrustedFileCheckVsStatAndLookUp(benchmark::State& state) {
  Cache cache(static_cast<int>(state.range(0)), 4 << 10);
  const std::string folder = ResourceUpdateModule::DPath_Url_WithPlatformNameWithBackSlant();
  const auto& listed = ResourceUpdateModule::m_ABNameAndMD5List;
  const auto& verified = ResourceUpdateModule::m_ABNameAndMD5List_Verify;
  int same = 0, handSame = 0;
  RunSideBySide(
      state,
      [&] {
        for (const std::string& name : cache.names)
          same += ResourceUpdateModule::CheckDPathABFileState(name, true, false, false) == State::ExistAndMD5Same;
      },
      [&] {
        for (const std::string& name : cache.names) {
          struct stat st {};
          if (::stat((folder + name).c_str(), &st) != 0) continue;
          auto l = listed.find(name);
          auto v = verified.find(name);
          handSame += l != listed.end() && v != verified.end() && l->second == v->second;
        }
      });
  if (same != handSame || same != static_cast<int>(state.iterations() * cache.names.size()))
    state.SkipWithError("the check did not pass every file");
  report(state, cache);
}
BENCHMARK(BM_TrustedFileCheckVsStatAndLookUp)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
