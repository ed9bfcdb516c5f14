/*
 * Wraps file system calls so that a failure comes back as false, nothing or a shorter list. Both
 * readers share one descriptor loop, and whole-file writers hand their content to AtomicFile,
 * whose durable commit calls back into SyncFolder here. Appending goes another way: it adds to the
 * target in place, with no temporary and no sync.
 */
#include "engine/storage/Files.h"

#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace engine {
namespace {

bool MakeParent(const std::string& path) {
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  return !ec;
}

// Reads a whole regular file; a folder, a device or a read error gives nothing.
template <class Container>
std::optional<Container> ReadWhole(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::optional<Container> out;
  // The open descriptor is checked rather than the path, so the file tested is the one read.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    Container data;
    data.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    // The size above only reserves memory; reading goes on until read returns 0, so a file that
    // grew meanwhile is still taken to its end. The result is set only there: an error halfway
    // gives nothing, while an empty file gives an empty container.
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) break;
      if (n == 0) {
        out = std::move(data);
        break;
      }
      data.insert(data.end(), buffer, buffer + n);
    }
  }
  ::close(fd);
  return out;
}

}  // namespace

bool Files::Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool Files::IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

std::optional<std::string> Files::ReadText(const std::string& path) { return ReadWhole<std::string>(path); }

std::optional<std::vector<uint8_t>> Files::ReadBytes(const std::string& path) {
  return ReadWhole<std::vector<uint8_t>>(path);
}

bool Files::WriteText(const std::string& path, std::string_view text) {
  return WriteBytes(path, text.data(), text.size());
}

bool Files::WriteBytes(const std::string& path, const void* data, size_t size, FileSync sync) {
  AtomicFile file(path);
  return file.IsOpen() && file.Write(data, size) && file.Commit(sync);
}

bool Files::SyncFolder(const std::string& folder) {
  // The parent of a bare name such as "a.txt" is empty, which here means the current folder.
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool Files::WriteAtomic(const std::string& path, std::string_view content) {
  AtomicFile file(path);
  return file.IsOpen() && file.Write(content.data(), content.size()) && file.Commit();
}

bool Files::AppendText(const std::string& path, std::string_view text) {
  // The result can be ignored: without the folder, opening the file below fails.
  MakeParent(path);
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) return false;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out);
}

bool Files::Delete(const std::string& path) {
  std::error_code ec;
  // False also when nothing had that name; an empty folder is removed like a file.
  return fs::remove(path, ec);
}

bool Files::DeleteRecursive(const std::string& path) {
  std::error_code ec;
  // Unlike Delete, a missing path is no error here and gives true.
  fs::remove_all(path, ec);
  return !ec;
}

bool Files::CreateDirectories(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // create_directories returns false for a folder that already exists, so the answer comes from
  // the error code and a second look.
  return !ec && fs::is_directory(path, ec);
}

std::vector<std::string> Files::ListDirectories(const std::string& path) {
  std::vector<std::string> out;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list, and an error while advancing ends it with
  // the entries found so far. The order is unspecified.
  for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->is_directory(ec)) out.push_back(it->path().string());
  return out;
}

std::vector<std::string> Files::ListFiles(const std::string& path) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::directory_iterator(path, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) out.push_back(it->path().string());
  return out;
}

std::optional<uint64_t> Files::Size(const std::string& path) {
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  // On failure file_size returns the largest value of its type, so the error is checked before the
  // size is used.
  if (ec) return std::nullopt;
  return size;
}

}  // namespace engine
