#include "engine/storage/Storage.h"

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DiskSync.h"
#include "engine/storage/Files.h"
#include "engine/storage/Preferences.h"

namespace engine {
namespace {

Storage* g_storage = nullptr;

}  // namespace

Storage::Storage(std::string persistentDataPath, std::string streamingAssetsPath)
    : persistent_(std::move(persistentDataPath)),
      streaming_(std::move(streamingAssetsPath)),
      sync_(std::make_unique<DiskSync>()),
      previous_(g_storage) {
  Files::CreateDirectories(persistent_);
  // Writes cut short by a kill leave their temporaries; nothing else ever removes them.
  uint64_t bytes = 0;
  if (int removed = AtomicFile::RemoveStaleTemporaries(persistent_, bytes))
    Log("[Storage] removed {} temporaries of writes cut short ({} bytes)", removed, bytes);
  g_storage = this;
}

Storage::~Storage() {
  if (g_storage == this) g_storage = previous_;
}

Storage* Storage::Current() { return g_storage; }

Preferences& Storage::Prefs() {
  if (!prefs_) prefs_ = std::make_unique<Preferences>(persistent_ + "/prefs.json", sync_.get());
  return *prefs_;
}

bool Storage::SaveChangedPrefs(double now) { return !prefs_ || prefs_->SaveChanges(now); }

}  // namespace engine
