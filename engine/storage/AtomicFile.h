#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// Whether a commit waits for the disk: Deferred still replaces the file whole (a killed process leaves the
// old file or the new one), but after a power loss the new one may be empty until it and its folder were
// synced, which the writer leaves to the storage's sync thread (DiskSync).
enum class FileSync { Durable, Deferred };

// A file written in pieces that appears whole or not at all. The pieces go to a temporary file of its own
// beside the target (missing parent folders are created); Commit syncs it to disk, renames it over the
// target and syncs the folder. Dropped without a commit, or after a failed one, the temporary is removed
// and the target is left as it was. The file gets permission bits `mode` (owner-only files give 0600).
// A temporary is named target name + ".~tmp" + the writer's process id + "-" + 6 random letters or digits,
// so one that a killed process left behind is known for what it is (RemoveStaleTemporaries).
class AtomicFile {
 public:
  explicit AtomicFile(std::string path, unsigned mode = 0644);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // False when the temporary could not be made.
  bool IsOpen() const { return fd_ >= 0; }
  // False on a write error; the file then can no longer be committed.
  bool Write(const void* data, size_t size);
  // False when any step failed: the target is then the old file, or, when only the folder sync failed,
  // the new one (not yet known to be on disk).
  bool Commit(FileSync sync = FileSync::Durable);
  // Removes the temporary; the target stays as it was.
  void Abort();
  const std::string& Path() const { return path_; }

  // Whether a file name (without folders) has the form of a temporary.
  static bool IsTemporaryName(std::string_view name);
  // Removes the temporaries under `folder` and its sub-folders whose writer has ended (another process
  // that is gone, or this one when no AtomicFile of it holds the file); every other file stays, symbolic
  // links are not followed. The number removed (their bytes added to `bytes`).
  static int RemoveStaleTemporaries(const std::string& folder, uint64_t& bytes);

 private:
  // The temporary is renamed or removed: it is no longer one of this process's writes in flight.
  void Landed();

  std::string path_;
  std::string temp_;
  int fd_ = -1;
  bool failed_ = false;
  std::optional<std::pair<dev_t, ino_t>> id_;  // the temporary's, while it is being written
};

}  // namespace engine
