/*
 * Moves the device's own stores out of the data folder when a storage starts, then hands out the
 * preferences kept in their new place. The constructor makes the data folder, moves what still
 * lies in it, sweeps up leftover temporaries and only then becomes the current storage.
 * Preferences are opened on first use and save through the DiskSync thread the storage owns.
 * Storages nest: one remembers which was current before it and puts that back when it ends.
 */
#include "engine/storage/Storage.h"

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DiskSync.h"
#include "engine/storage/Files.h"
#include "engine/storage/Preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace engine {
namespace {

Storage* g_storage = nullptr;

constexpr const char* kPrefsFile = "prefs.json";
constexpr const char* kPrefsCorrupt = "prefs.json.corrupt";
constexpr const char* kCredentialsFolder = "credentials";

// Looks at the entry itself and not at what a link points to, so a dangling link counts as
// present; a path that cannot be examined counts as absent.
bool Present(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// `from` takes the place of `to`: one rename, or, across file systems, a copy made durable before the
// original goes. A kill leaves the original in place, or the whole copy.
bool MoveOver(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EXDEV) return false;
  struct stat st {};
  // Across file systems only a regular file is copied; a link or a folder stays where it is.
  if (::lstat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  std::optional<std::vector<uint8_t>> bytes = Files::ReadBytes(from);
  if (!bytes) return false;
  // Keeps the permission bits alone: a mode of 0100600 gives 0600.
  AtomicFile copy(to, st.st_mode & 0777);
  // The order matters: the original is deleted only once the copy is committed. When that delete
  // fails, both files exist and the move counts as failed.
  return copy.IsOpen() && copy.Write(bytes->data(), bytes->size()) && copy.Commit() && Files::Delete(from);
}

}  // namespace

Storage::Storage(std::string persistentDataPath, std::string streamingAssetsPath, std::string deviceStoresPath,
                 std::function<bool(int fd)> syncCall)
    : persistent_(std::move(persistentDataPath)),
      streaming_(std::move(streamingAssetsPath)),
      device_(std::move(deviceStoresPath)),
      sync_(std::make_unique<DiskSync>(std::move(syncCall))),
      previous_(g_storage) {
  Files::CreateDirectories(persistent_);
  // Before any preferences are opened, as Prefs() reads from the device folder only.
  MoveFormerStores();
  // Writes cut short by a kill leave their temporaries; nothing else ever removes them.
  uint64_t bytes = 0;
  int removed = AtomicFile::RemoveStaleTemporaries(persistent_, bytes);
  if (Files::IsDirectory(device_)) removed += AtomicFile::RemoveStaleTemporaries(device_, bytes);
  if (removed) Log("[Storage] removed {} temporaries of writes cut short ({} bytes)", removed, bytes);
  g_storage = this;
}

// The members then go in reverse order of declaration: the preferences first, while the DiskSync
// they save through is still alive.
Storage::~Storage() {
  if (g_storage == this) g_storage = previous_;
}

Storage* Storage::Current() { return g_storage; }

bool Storage::IsFormerStoreName(std::string_view name) {
  return name == kPrefsFile || name == kPrefsCorrupt || name == kCredentialsFolder;
}

// Lists the moves first and carries them out afterwards, so no folder changes while it is being
// iterated.
void Storage::MoveFormerStores() {
  // What is still in the data folder was written there by an older version: it wins over the store's copy.
  std::vector<std::pair<std::string, std::string>> moves;
  for (const char* name : {kPrefsFile, kPrefsCorrupt})
    if (Present(persistent_ + "/" + name)) moves.emplace_back(persistent_ + "/" + name, device_ + "/" + name);
  const std::string oldSecrets = persistent_ + "/" + kCredentialsFolder;
  const std::string secrets = device_ + "/" + kCredentialsFolder;
  std::error_code ec;
  // A link named like the credentials folder is not followed, and its content is not moved.
  const bool secretsFolder = fs::is_directory(fs::symlink_status(oldSecrets, ec));
  if (secretsFolder)
    for (auto it = fs::directory_iterator(oldSecrets, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
      moves.emplace_back(it->path().string(), secrets + "/" + it->path().filename().string());
  if (moves.empty()) {
    // A move cut short after its last file leaves the emptied folder.
    if (secretsFolder && fs::is_empty(oldSecrets, ec)) fs::remove(oldSecrets, ec);
    return;
  }
  if (!Files::CreateDirectories(device_) || (secretsFolder && !Files::CreateDirectories(secrets))) {
    LogError("[Storage] cannot make the device's store folder {}; its stores stay in the data folder", device_);
    return;
  }
  // Open to the owner alone before the first credential file arrives.
  if (secretsFolder) ::chmod(secrets.c_str(), 0700);
  int moved = 0;
  for (const auto& [from, to] : moves) {
    if (!MoveOver(from, to)) {
      LogError("[Storage] cannot move {} to {}: {}", from, to, std::strerror(errno));
      continue;
    }
    ++moved;
    Log("[Storage] moved {} to the device's stores", fs::path(from).lexically_relative(persistent_).string());
  }
  // A file that could not be moved keeps the old folder alive.
  if (secretsFolder && fs::is_empty(oldSecrets, ec)) fs::remove(oldSecrets, ec);
  // The receiving folders are synced before those the files left, so the new names reach the disk
  // first. The old credentials folder may be gone by now, hence the check.
  for (const std::string& folder : {secrets, device_, oldSecrets, persistent_})
    if (Files::IsDirectory(folder)) Files::SyncFolder(folder);
  Log("[Storage] moved {} files of the device's stores out of the data folder to {}", moved, device_);
}

Preferences& Storage::Prefs() {
  if (!prefs_) prefs_ = std::make_unique<Preferences>(device_ + "/" + kPrefsFile, sync_.get());
  return *prefs_;
}

// Preferences nobody opened have nothing to save, and are not loaded just for this.
bool Storage::SaveChangedPrefs(double now) { return !prefs_ || prefs_->SaveChanges(now); }

}  // namespace engine
