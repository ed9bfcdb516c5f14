// libFuzzer target: the preferences file as the data folder may hold it (damaged, hand-edited, hostile).
// Loading must keep only what the getters return; a save of what was loaded, with a key made from the
// input's bytes (often not UTF-8), must not throw and must load back.
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_path;

bool WritePlain(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Logger::SetConsole(false);
  // tmpfs where there is one: every input is saved, and a sync there costs nothing.
  std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  g_path = base + "/prefs-fuzz-" + std::to_string(getpid()) + ".json";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WritePlain(g_path, data, size)) return 0;
  {
    engine::Preferences prefs(g_path);
    for (const char* key : {"", "k", "GameSetting", "VersionCodeOrBuildNumber"}) {
      prefs.HasKey(key);
      prefs.GetString(key);
      prefs.GetInt(key);
      prefs.GetFloat(key);
    }
    std::string key(reinterpret_cast<const char*>(data), size < 16 ? size : 16);
    prefs.SetString(key, key);
    if (!prefs.Save()) std::abort();
  }
  engine::Preferences again(g_path);
  std::remove(g_path.c_str());
  return 0;
}
