#pragma once

#include "engine/storage/AtomicFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Small file helpers over std::filesystem. None throws: failures return false or nothing.
class Files {
 public:
  static bool Exists(const std::string& path);
  static bool IsDirectory(const std::string& path);
  // The whole content of a regular file; nothing for a missing file, a folder or a read error.
  static std::optional<std::string> ReadText(const std::string& path);
  static std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path);
  // Every whole-file write is atomic: missing parent folders are created, the content goes to a temporary
  // file of its own beside the target, is synced to disk and renamed over the target, and the folder is
  // synced. A crash leaves the old file or the new one, never a mix. False when any step fails (the
  // target is then the old file, or, when only the folder sync failed, the new one).
  static bool WriteText(const std::string& path, std::string_view text);
  static bool WriteBytes(const std::string& path, const void* data, size_t size, FileSync sync = FileSync::Durable);
  // Makes the folder's entries (new, renamed and removed names) durable. False when it cannot.
  static bool SyncFolder(const std::string& folder);
  static bool WriteAtomic(const std::string& path, std::string_view content);
  static bool AppendText(const std::string& path, std::string_view text);
  static bool Delete(const std::string& path);
  static bool DeleteRecursive(const std::string& path);
  static bool CreateDirectories(const std::string& path);
  static std::vector<std::string> ListDirectories(const std::string& path);
  static std::vector<std::string> ListFiles(const std::string& path);
  static std::optional<uint64_t> Size(const std::string& path);
};

}  // namespace engine
