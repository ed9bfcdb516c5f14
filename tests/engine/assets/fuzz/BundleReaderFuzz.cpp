#include "engine/assets/AssetBundle.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// libsndfile keeps the Vorbis header state it made when it refuses a damaged Ogg stream (a few KB per
// refused file, inside the library): not ours to free, so not reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbis.so\n"; }

// libFuzzer target: a bundle file from arbitrary bytes (archive, index and payloads), every asset it lists
// decoded by the decoder of its type.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    engine::Logger::SetConsole(false);
    return true;
  }();
  (void)quiet;
  auto bundle = engine::AssetBundle::LoadFromMemory(std::vector<uint8_t>(data, data + size));
  if (!bundle) return 0;
  bundle->LoadAllAssets();
  bundle->Unload(true);
  return 0;
}
