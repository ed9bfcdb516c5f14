#include "engine/assets/Asset.h"
#include "engine/core/Log.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// libsndfile keeps the Vorbis header state it made when it refuses a damaged Ogg stream (a few KB per
// refused file, inside the library): not ours to free, so not reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbis.so\n"; }

// libFuzzer target: every asset decoder (text, template, scene, PNG sprite, sound, opaque, manifest) on
// arbitrary bytes. The first byte picks the asset type, the rest is the payload.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    engine::Logger::SetConsole(false);
    return true;
  }();
  (void)quiet;
  constexpr engine::AssetType kTypes[] = {
      engine::AssetType::Text,  engine::AssetType::Template, engine::AssetType::Scene,    engine::AssetType::Sprite,
      engine::AssetType::Audio, engine::AssetType::Shader,   engine::AssetType::Material, engine::AssetType::Manifest,
  };
  if (size == 0) return 0;
  engine::AssetType type = kTypes[data[0] % (sizeof kTypes / sizeof kTypes[0])];
  engine::Asset::Decode("fuzzed", type, std::vector<uint8_t>(data + 1, data + size));
  return 0;
}
