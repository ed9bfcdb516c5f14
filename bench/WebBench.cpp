// Small GETs from the loopback file server: through engine/web (multi handle, polled like a frame) against
// plain libcurl easy calls on one reused handle. Each benchmark makes 1,000 requests.
#include "engine/storage/Files.h"
#include "engine/web/WebClient.h"
#include "engine/web/WebRequest.h"
#include "tools/fileserver/FileServer.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Fixture {
  Fixture() {
    // The process id in the folder name keeps benchmark processes running at the same time out of
    // each other's files.
    root = (std::filesystem::temp_directory_path() / ("trivvets-webbench-" + std::to_string(::getpid()))).string();
    engine::Files::WriteText(root + "/group.json", std::string(512, 'g'));
    server = std::make_unique<tools::FileServer>(root);
    server->Start();
    url = server->BaseUrl() + "group.json";
  }
  // The server goes first, so it is no longer there to serve the folder when the files are
  // deleted.
  ~Fixture() {
    server.reset();
    engine::Files::DeleteRecursive(root);
  }
  std::string root, url;
  std::unique_ptr<tools::FileServer> server;
};

// Built on the first call and shared by both benchmarks. They call it before their loops, so
// server start-up is not timed.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void EngineWebGet(benchmark::State& state) {
  const std::string url = Shared().url;
  engine::WebClient client;
  for (auto _ : state) {
    auto request = engine::WebRequest::Get(url);
    // The request completes through the polling below, so the loop has to pump the client until it
    // is done.
    request->Send();
    while (!request->IsDone()) client.Poll(10);
    if (!request->Error().empty()) state.SkipWithError(request->Error().c_str());
    benchmark::DoNotOptimize(request->Data().size());
  }
}

// libcurl may deliver a body in several pieces, hence the append. Returning anything but the full
// byte count would make it abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

void PlainCurlGet(benchmark::State& state) {
  const std::string url = Shared().url;
  // One handle serves all requests, which lets libcurl reuse its connection where the server keeps
  // it open.
  CURL* easy = curl_easy_init();
  std::string body;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
  for (auto _ : state) {
    // Without this, bodies would pile up to 512,000 bytes over 1,000 requests.
    body.clear();
    if (curl_easy_perform(easy) != CURLE_OK) state.SkipWithError("curl_easy_perform failed");
    benchmark::DoNotOptimize(body.size());
  }
  curl_easy_cleanup(easy);
}

}  // namespace

BENCHMARK(EngineWebGet)->Iterations(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainCurlGet)->Iterations(1000)->Unit(benchmark::kMicrosecond);
