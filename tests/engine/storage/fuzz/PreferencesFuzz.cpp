// libFuzzer target: the preferences file as the data folder may hold it (damaged, hand-edited, hostile).
// Loading must keep only what the getters return; a save of what was loaded, with a key made from the
// input's bytes (often not UTF-8), must not throw and must load back.
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string g_folder;  // the target's own, removed at exit
std::string g_path;

// Removes whatever an input left: the file, a damaged one kept aside, a save's temporary.
void EmptyFolder() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(g_folder, ec)) std::filesystem::remove(entry, ec);
}

bool WritePlain(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Logger::SetConsole(false);
  // TMPDIR (the suite gives each run a scratch folder), else tmpfs where there is one: every input is saved, and
  // a sync there costs nothing.
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp ? tmp : access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string folder = base + "/prefs-fuzz-XXXXXX";
  if (!mkdtemp(folder.data())) std::abort();
  g_folder = folder;
  g_path = g_folder + "/prefs.json";
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
  });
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
  EmptyFolder();
  return 0;
}
