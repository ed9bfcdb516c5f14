// Patch throughput: 200 bundles of 64 KiB from the loopback file server into the cache. Ours is the patch
// requests of the bundle start-up over the loader's download queue (at most 10 in flight, each body checked
// against its size and MD5 in files.txt, saved atomically), run frame by frame; the baseline is a plain
// libcurl multi loop with 10 transfers in flight that writes each body to the same folder. Goal: our speed
// at least 0.8 times the baseline's (ratio = our time / baseline time, so at most 1.25). The sync of the
// saved bundles that follows a patch is reported apart ("sync_ms").
//
// Patch frames: the whole bundle start-up of a 200-bundle patch (files.txt, the server's manifest, the
// downloads, the verify list, the preload, the commit), its frames paced at 60 per second as the client
// runs them. Goal: the longest frame at most 3 times the median frame of the same run ("frame_ratio"); a
// frame that waits for the disk shows as a long one.
#include "bench/support/SideBySide.h"
#include "delivery/BundleLoadManager.h"
#include "delivery/bundles/AssetBundleModule.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/storage/Files.h"
#include "engine/storage/Storage.h"
#include "engine/storage/DiskSync.h"
#include "engine/web/WebClient.h"
#include "tools/fileserver/FileServer.h"
#include "tools/packer/ContentPacker.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kBundles = 200;
constexpr size_t kBundleBytes = 64 << 10;

std::string bundleName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "b%03d", i);
  return name;
}

// The package: 200 bundles of one 64 KiB asset of random bytes (they do not compress), packed; the same
// folder is what the file server serves as the patch source.
struct Fixture {
  std::string root;
  std::vector<std::string> names;
  std::unique_ptr<tools::FileServer> server;
  std::unique_ptr<engine::Storage> storage;

  Fixture() {
    engine::Logger::SetConsole(false);
    root = (std::filesystem::temp_directory_path() / ("trivvets-patch-bench-" + std::to_string(::getpid()))).string();
    std::mt19937 random(5);
    for (int i = 0; i < kBundles; ++i) {
      std::string bytes(kBundleBytes, '\0');
      for (char& c : bytes) c = static_cast<char>(random());
      engine::Files::WriteText(root + "/src/bundles/" + bundleName(i) + "/data.bin", bytes);
      names.push_back(bundleName(i));
    }
    PackOptions options;
    options.content = root + "/src";
    options.out = root + "/pkg";
    PackContent(options);
    server = std::make_unique<tools::FileServer>(root + "/pkg");
    server->Start();
    storage = std::make_unique<engine::Storage>(root + "/data", root + "/pkg", root + "/device");
  }
  ~Fixture() {
    server.reset();
    storage.reset();
    engine::Files::DeleteRecursive(root);
  }
  std::string Cache() const { return ResourceUpdateModule::DPath_Url_WithPlatformName(); }
  void EmptyCache() const {
    engine::Files::DeleteRecursive(Cache());
    engine::Files::CreateDirectories(Cache());
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The client side of ours: an engine on a manual clock, the update module on the package with its files.txt,
// the loader on the package manifest and the patch source set.
struct Client {
  engine::ManualClock clock;
  engine::ManualWallClock wall;
  engine::Engine engine{clock, wall};
  engine::WebClient web;
  ResourceUpdateModule* update = nullptr;

  Client() {
    Fixture& f = fixture();
    update = engine.CreateObject("ResourceUpdateModule")->AddComponent<ResourceUpdateModule>();
    update->SetClientVersionType(ResourceUpdateModule::ClientVersionNewType::SPathNew);
    update->CheckIsSPathAB();
    update->ReadFileTxt(engine::Files::ReadText(f.root + "/pkg/Android/files.txt").value_or(""));
    AssetBundleModule::Initialize();
    AssetBundleModule::SetSourceAssetBundleURL(f.server->BaseUrl());
  }

  void Patch() {
    Fixture& f = fixture();
    update->m_PatchABFileDiffList = f.names;
    BundleLoadManager* manager = BundleLoadManager::GetInst();
    manager->StartRoutine(manager->TryDownLoadPatchAB());
    AssetBundleModule* loader = AssetBundleModule::GetInst();
    for (int frame = 0; frame < 100000; ++frame) {
      web.Poll(web.RunningCount() ? 1 : 0);
      clock.Advance(1.0 / 60);
      engine.Step(1.0 / 60);
      if (loader->IsInDownLoadList(f.names.back()) && engine::Files::Exists(f.Cache() + "/" + f.names.back())) {
        bool all = true;
        for (const std::string& name : f.names) all = all && loader->IsInDownLoadList(name);
        if (all) return;
      }
    }
  }
};

size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// The baseline: 10 transfers in flight on one multi handle, each body written to its file when it ends.
void curlPatch(const std::vector<std::string>& names, const std::string& base, const std::string& folder) {
  CURLM* multi = curl_multi_init();
  struct Transfer {
    CURL* easy = nullptr;
    std::string body, name;
  };
  std::vector<Transfer> transfers(10);
  size_t next = 0;
  auto start = [&](Transfer& t) {
    t.name = names[next++];
    t.body.clear();
    if (!t.easy) t.easy = curl_easy_init();
    curl_easy_setopt(t.easy, CURLOPT_URL, (base + "Android/" + t.name).c_str());
    curl_easy_setopt(t.easy, CURLOPT_WRITEFUNCTION, &collect);
    curl_easy_setopt(t.easy, CURLOPT_WRITEDATA, &t.body);
    curl_easy_setopt(t.easy, CURLOPT_PRIVATE, &t);
    curl_multi_add_handle(multi, t.easy);
  };
  for (Transfer& t : transfers)
    if (next < names.size()) start(t);
  int running = 1;
  while (running) {
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* t = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
      curl_multi_remove_handle(multi, t->easy);
      if (std::FILE* out = std::fopen((folder + "/" + t->name).c_str(), "wb")) {
        std::fwrite(t->body.data(), 1, t->body.size(), out);
        std::fclose(out);
      }
      if (next < names.size()) {
        start(*t);
        running = 1;
      }
    }
    if (running) curl_multi_poll(multi, nullptr, 0, 1, nullptr);
  }
  for (Transfer& t : transfers)
    if (t.easy) curl_easy_cleanup(t.easy);
  curl_multi_cleanup(multi);
}

void BM_PatchOf200BundlesVsCurlMulti(benchmark::State& state) {
  Fixture& f = fixture();
  Client client;
  std::string base = f.server->BaseUrl();
  // The patch's one sync of its saved bundles (before the verify list and the commit claim them) is timed
  // on its own: it flushes the whole file system, so its cost depends on what else the machine writes.
  std::chrono::steady_clock::duration syncTime{};
  RunSideBySide(
      state, [&] { client.Patch(); }, [&] { curlPatch(f.names, base, f.Cache()); }, [&] { f.EmptyCache(); },
      [&] {
        auto start = std::chrono::steady_clock::now();
        if (!ResourceUpdateModule::SyncSavedFiles()) state.SkipWithError("the sync failed");
        syncTime += std::chrono::steady_clock::now() - start;
        f.EmptyCache();
      });
  state.counters["sync_ms"] =
      std::chrono::duration<double, std::milli>(syncTime).count() / static_cast<double>(state.iterations());
  for (const std::string& name : f.names)
    if (!engine::Files::Exists(f.Cache() + "/" + name)) state.SkipWithError("a bundle did not arrive");
  state.counters["speed_vs_curl"] = state.counters["ratio"] > 0 ? 1.0 / state.counters["ratio"] : 0;
}

// Version 1 of 200 bundles packed as the package (bundle mode), version 2 with every bundle changed packed
// as its patch and served under "/g".
struct PatchFixture {
  std::string root;
  std::unique_ptr<tools::FileServer> server;

  PatchFixture() {
    engine::Logger::SetConsole(false);
    root = (std::filesystem::temp_directory_path() / ("trivvets-patch-frames-" + std::to_string(::getpid()))).string();
    for (int version = 1; version <= 2; ++version) {
      const std::string src = root + "/src" + std::to_string(version);
      std::mt19937 random(static_cast<unsigned>(version));
      for (int i = 0; i < kBundles; ++i) {
        std::string bytes(kBundleBytes, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        engine::Files::WriteText(src + "/bundles/" + bundleName(i) + "/data.bin", bytes);
      }
      engine::Files::WriteText(
          src + "/config/client/client.json",
          R"({"id":[1],"version":["1.2.)" + std::to_string(version + 2) + R"(.0"],"urls":["http://127.0.0.1:8000/"]})");
    }
    PackOptions package;
    package.content = root + "/src1";
    package.out = root + "/pkg";
    PackContent(package);
    PackOptions patch;
    patch.content = root + "/src2";
    patch.base = root + "/src1";
    patch.out = root + "/served/g";
    PackContent(patch);
    server = std::make_unique<tools::FileServer>(root + "/served");
    server->Start();
  }
  ~PatchFixture() {
    server.reset();
    engine::Files::DeleteRecursive(root);
  }
};

class UpdateModuleAtRest : public ResourceUpdateModule {
 protected:
  void Start() override {}
};

// Frames of the client: the network moved on and the engine stepped, then the rest of the 1/60 s spent
// waiting for the network, as the host's loop sleeps.
struct PacedClient {
  engine::RealClock clock;
  engine::SystemWallClock wall;
  engine::Storage storage;
  engine::Engine engine{clock, wall};
  engine::WebClient web;
  std::vector<double> frames;  // each frame's length in ms, start to next start
  double longestWork = 0;      // the most time one frame's work took, in ms

  explicit PacedClient(const std::string& root) : storage(root + "/data", root + "/pkg", root + "/device") {}

  template <class Pred>
  bool FramesUntil(Pred done, bool record) {
    using Steady = std::chrono::steady_clock;
    const auto tick = std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(1.0 / 60));
    Steady::time_point start = Steady::now();
    for (int i = 0; i < 60 * 120 && !done(); ++i) {
      web.Poll(0);
      engine.Step(1.0 / 60);
      Steady::time_point worked = Steady::now();
      for (Steady::time_point next = start + tick; Steady::now() < next;)
        web.Poll(static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(next - Steady::now()).count()));
      Steady::time_point end = Steady::now();
      if (record) {
        frames.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        longestWork = std::max(longestWork, std::chrono::duration<double, std::milli>(worked - start).count());
      }
      start = end;
    }
    return done();
  }
};

void BM_PatchFramesLongestVsMedian(benchmark::State& state) {
  static PatchFixture fixture;
  double worstRatio = 0, medianSum = 0, longestSum = 0, workSum = 0;
  size_t frameCount = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Files::DeleteRecursive(fixture.root + "/data");
    engine::Files::DeleteRecursive(fixture.root + "/device");
    engine::ProcessState::Reset();
    engine::Logger::SetConsole(false);
    auto client = std::make_unique<PacedClient>(fixture.root);
    auto* update = client->engine.CreateObject("ResourceUpdateModule")->AddComponent<UpdateModuleAtRest>();
    update->ReadLocalVersinFile();
    update->CheckIsSPathAB();
    update->LoadLocalBundleManifestFile();
    update->ReadFileTxtVerify();
    update->SetUrl(fixture.server->BaseUrl() + "g");
    update->TryDownloadClientVersionFile();
    if (!client->FramesUntil([&] { return update->isClientFileDown(); }, false)) {
      state.SkipWithError("the server's client configuration did not arrive");
      return;
    }
    state.ResumeTiming();
    BundleLoadManager::GetInst()->ABLoadMgrInit(nullptr);
    if (!client->FramesUntil([] { return BundleLoadManager::IsBundleInitOk(); }, true)) {
      state.SkipWithError("the patch did not finish");
      return;
    }
    state.PauseTiming();
    if (engine::Files::Exists(ResourceUpdateModule::DPath_Url_WithPlatformNameWithBackSlant() + "AndroidNew") ||
        !engine::Files::Exists(ResourceUpdateModule::DPath_Url_WithPlatformNameWithBackSlant() + bundleName(199)))
      state.SkipWithError("the patch was not committed");
    std::vector<double> sorted = client->frames;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    const double longest = sorted.back();
    worstRatio = std::max(worstRatio, longest / median);
    medianSum += median;
    longestSum += longest;
    workSum += client->longestWork;
    frameCount += sorted.size();
    client.reset();
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frames"] = static_cast<double>(frameCount) / n;
  state.counters["median_frame_ms"] = medianSum / n;
  state.counters["longest_frame_ms"] = longestSum / n;
  state.counters["longest_work_ms"] = workSum / n;
  state.counters["frame_ratio"] = worstRatio;
}

}  // namespace

BENCHMARK(BM_PatchOf200BundlesVsCurlMulti)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatchFramesLongestVsMedian)->Iterations(3)->Unit(benchmark::kMillisecond);
