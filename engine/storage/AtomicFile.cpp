#include "engine/storage/AtomicFile.h"

#include "engine/storage/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr std::string_view kTempMark = ".~tmp";
constexpr size_t kRandomLetters = 6;

// The writer's process id of a temporary's name; nothing for a name of another form.
std::optional<pid_t> TemporaryWriter(std::string_view name) {
  size_t mark = name.rfind(kTempMark);
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  std::string_view rest = name.substr(mark + kTempMark.size());
  size_t dash = rest.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash > 10 || rest.size() != dash + 1 + kRandomLetters)
    return std::nullopt;
  int64_t pid = 0;
  for (char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9') return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  if (pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
  for (char c : rest.substr(dash + 1))
    if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
  return static_cast<pid_t>(pid);
}

// This process's temporaries still being written, by device and inode: a process id comes round again (in
// a container the client's may be the same at every start), so one of ours that no writer holds is stale.
struct InFlight {
  std::mutex mutex;
  std::set<std::pair<dev_t, ino_t>> files;
};
InFlight& inFlight() {
  static InFlight all;
  return all;
}

bool WriterHasEnded(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Removes `path` when no writer of this process holds it; under the lock, so no write starts meanwhile.
bool RemoveOwnStale(const fs::path& path, std::error_code& ec) {
  InFlight& all = inFlight();
  std::lock_guard lock(all.mutex);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || all.files.count({st.st_dev, st.st_ino})) return false;
  return fs::remove(path, ec);
}

}  // namespace

AtomicFile::AtomicFile(std::string path, unsigned mode) : path_(std::move(path)) {
  std::error_code ec;
  fs::path parent = fs::path(path_).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  // A temporary of its own: two writers of one file never share a half-written one.
  temp_ = path_ + std::string(kTempMark) + std::to_string(::getpid()) + "-" + std::string(kRandomLetters, 'X');
  InFlight& all = inFlight();
  std::lock_guard lock(all.mutex);
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) return;
  ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
  struct stat st {};
  failed_ = ::fchmod(fd_, static_cast<mode_t>(mode)) != 0 || ::fstat(fd_, &st) != 0;
  if (failed_) return;
  id_ = std::pair{st.st_dev, st.st_ino};
  all.files.insert(*id_);
}

AtomicFile::~AtomicFile() { Abort(); }

bool AtomicFile::Write(const void* data, size_t size) {
  if (fd_ < 0 || failed_) return false;
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool AtomicFile::Commit(FileSync sync) {
  if (fd_ < 0) return false;
  const bool durable = sync == FileSync::Durable;
  bool ok = !failed_ && (!durable || ::fsync(fd_) == 0);
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  ok = ok && std::rename(temp_.c_str(), path_.c_str()) == 0;
  if (!ok) ::unlink(temp_.c_str());
  Landed();
  if (!ok) return false;
  // A rename is durable only once the folder that holds the name is on disk too.
  return !durable || Files::SyncFolder(fs::path(path_).parent_path().string());
}

void AtomicFile::Abort() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(temp_.c_str());
  Landed();
}

void AtomicFile::Landed() {
  if (!id_) return;
  InFlight& all = inFlight();
  std::lock_guard lock(all.mutex);
  all.files.erase(*id_);
  id_.reset();
}

bool AtomicFile::IsTemporaryName(std::string_view name) { return TemporaryWriter(name).has_value(); }

int AtomicFile::RemoveStaleTemporaries(const std::string& folder, uint64_t& bytes) {
  int removed = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code fileError;
    if (!it->is_regular_file(fileError) || it->is_symlink(fileError)) continue;
    std::optional<pid_t> writer = TemporaryWriter(it->path().filename().native());
    if (!writer) continue;
    uintmax_t size = it->file_size(fileError);
    if (*writer == ::getpid() ? RemoveOwnStale(it->path(), fileError)
                              : WriterHasEnded(*writer) && fs::remove(it->path(), fileError)) {
      ++removed;
      if (size != static_cast<uintmax_t>(-1)) bytes += size;
    }
  }
  return removed;
}

}  // namespace engine
