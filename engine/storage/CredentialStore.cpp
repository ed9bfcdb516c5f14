/*
 * Hands out a store of secrets and implements the one that keeps each secret as a file named after
 * it. Current returns the installed store first, otherwise a file store it caches for one folder.
 * Get, Set and Delete all go through PathOf, so an unusable name fails before the disk is touched.
 */
#include "engine/storage/CredentialStore.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Files.h"
#include "engine/storage/Storage.h"

#include <sys/stat.h>

#include <cctype>
#include <memory>

namespace engine {
namespace {

CredentialStore* g_installed = nullptr;
// The desktop store made for the current storage when nothing is installed.
std::unique_ptr<FileCredentialStore> g_desktop;

[[maybe_unused]] const bool kProcessStateReset = ProcessState::OnReset([] {
  g_installed = nullptr;
  g_desktop.reset();
});

// A slash is refused anywhere and a dot at the start, so "../x" and ".." fail and the joined path
// names an entry directly in the folder. The '~' in a temporary's name is refused too.
bool UsableName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '_' && c != '-' && c != '.') return false;
  return true;
}

}  // namespace

CredentialStore* CredentialStore::Current() {
  if (g_installed) return g_installed;
  Storage* storage = Storage::Current();
  if (!storage) return nullptr;
  std::string folder = storage->DeviceStoresPath() + "/credentials";
  // A changed folder destroys the cached store, so a pointer returned earlier is valid at most
  // until then.
  if (!g_desktop || g_desktop->Folder() != folder) g_desktop = std::make_unique<FileCredentialStore>(folder);
  return g_desktop.get();
}

void CredentialStore::Install(CredentialStore* store) { g_installed = store; }

FileCredentialStore::FileCredentialStore(std::string folder) : folder_(std::move(folder)) {}

std::optional<std::string> FileCredentialStore::PathOf(std::string_view name) const {
  if (!UsableName(name)) {
    LogError("[CredentialStore] refused a secret name that is not a plain file name");
    return std::nullopt;
  }
  return folder_ + "/" + std::string(name);
}

std::optional<std::string> FileCredentialStore::Get(std::string_view name) const {
  auto path = PathOf(name);
  if (!path || !Files::Exists(*path)) return std::nullopt;
  auto secret = Files::ReadText(*path);
  if (!secret) LogError("[CredentialStore] cannot read the secret {}", name);
  return secret;
}

bool FileCredentialStore::Set(std::string_view name, std::string_view secret) {
  auto path = PathOf(name);
  if (!path) return false;
  // Creating folders leaves the mode of an existing one alone, so it is set on each call, before
  // the secret is written.
  if (!Files::CreateDirectories(folder_) || ::chmod(folder_.c_str(), 0700) != 0) {
    LogError("[CredentialStore] cannot make the folder of secrets owner-only");
    return false;
  }
  AtomicFile file(*path, 0600);
  if (!file.IsOpen() || !file.Write(secret.data(), secret.size()) || !file.Commit()) {
    LogError("[CredentialStore] cannot store the secret {}", name);
    return false;
  }
  return true;
}

bool FileCredentialStore::Delete(std::string_view name) {
  auto path = PathOf(name);
  if (!path) return false;
  // Files::Delete also returns false for a missing file, so absence is settled first and counts as
  // success.
  if (!Files::Exists(*path)) return true;
  if (Files::Delete(*path)) return true;
  LogError("[CredentialStore] cannot remove the secret {}", name);
  return false;
}

}  // namespace engine
