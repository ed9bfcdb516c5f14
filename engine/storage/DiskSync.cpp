#include "engine/storage/DiskSync.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace engine {
namespace {

// Every live instance, for the fork handlers.
std::mutex& instancesMutex() {
  static std::mutex m;
  return m;
}
std::vector<DiskSync*>& instances() {
  static std::vector<DiskSync*> all;
  return all;
}

// Syncs what `path` names (a file or a folder). A name that is gone has nothing left to keep.
bool SyncPath(const DiskSync::SyncCall& call, const std::string& path, int flags) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0) return errno == ENOENT;
  bool ok = call(fd);
  ::close(fd);
  return ok;
}

std::string FolderOf(const std::string& path) {
  std::string parent = fs::path(path).parent_path().string();
  return parent.empty() ? std::string(".") : parent;
}

}  // namespace

DiskSync::DiskSync(SyncCall call) : call_(call ? std::move(call) : SyncCall([](int fd) { return ::fsync(fd) == 0; })) {
  static std::once_flag handlers;
  std::call_once(handlers, [] { ::pthread_atfork(&BeforeFork, &AfterForkInParent, &AfterForkInChild); });
  std::lock_guard lock(instancesMutex());
  instances().push_back(this);
}

DiskSync::~DiskSync() {
  Wait(LastTicket());
  std::lock_guard lock(instancesMutex());
  std::erase(instances(), this);
}

uint64_t DiskSync::Queue(std::string path) {
  std::unique_lock lock(mutex_);
  work_.push_back({++queued_, std::move(path)});
  const uint64_t ticket = queued_;
  StartIfIdle(lock);
  return ticket;
}

uint64_t DiskSync::LastTicket() const {
  std::lock_guard lock(mutex_);
  return queued_;
}

bool DiskSync::IsDone(uint64_t ticket) {
  std::unique_lock lock(mutex_);
  StartIfIdle(lock);
  return done_ >= ticket;
}

bool DiskSync::Failed(uint64_t after, uint64_t upTo) const {
  std::lock_guard lock(mutex_);
  auto it = failed_.upper_bound(after);
  return it != failed_.end() && *it <= upTo;
}

void DiskSync::Wait(uint64_t ticket) {
  std::unique_lock lock(mutex_);
  StartIfIdle(lock);
  doneChanged_.wait(lock, [&] { return done_ >= ticket; });
  // Once everything is done, the thread is let end: none is left over (a process that exits now leaks none).
  if (done_ < queued_) return;
  doneChanged_.wait(lock, [&] { return !running_; });
  if (thread_ && thread_->joinable()) thread_->join();
}

void DiskSync::StartIfIdle(std::unique_lock<std::mutex>& lock) {
  if (running_ || work_.empty()) return;
  if (forked_) {
    while (!work_.empty()) SyncBatch(lock);
    return;
  }
  // The thread before has left its loop (it cleared running_ last): only its end is left to wait for.
  if (thread_ && thread_->joinable()) thread_->join();
  running_ = true;
  thread_ = std::make_unique<std::thread>(&DiskSync::Run, this);
}

void DiskSync::Run() {
  std::unique_lock lock(mutex_);
  while (!work_.empty() && !pausing_) SyncBatch(lock);
  running_ = false;
  doneChanged_.notify_all();
}

void DiskSync::SyncBatch(std::unique_lock<std::mutex>& lock) {
  std::vector<Work> batch(work_.begin(), work_.end());
  lock.unlock();
  // Each file's content first, then each folder once: the names are durable only after their files.
  std::vector<std::pair<std::string, uint64_t>> folders;
  std::vector<uint64_t> failed;
  for (const Work& w : batch) {
    if (!SyncPath(call_, w.path, 0)) failed.push_back(w.ticket);
    folders.emplace_back(FolderOf(w.path), w.ticket);
  }
  std::sort(folders.begin(), folders.end());
  for (size_t i = 0; i < folders.size();) {
    size_t end = i;
    while (end < folders.size() && folders[end].first == folders[i].first) ++end;
    if (!SyncPath(call_, folders[i].first, O_DIRECTORY))
      for (size_t j = i; j < end; ++j) failed.push_back(folders[j].second);
    i = end;
  }
  lock.lock();
  failed_.insert(failed.begin(), failed.end());
  done_ = batch.back().ticket;
  work_.erase(work_.begin(), work_.begin() + static_cast<std::ptrdiff_t>(batch.size()));
  doneChanged_.notify_all();
}

// A fork waits for the batch being synced and the thread's end, so the child copies no half-done batch; the
// parent then goes on. The child starts no thread (a fork of a process with threads cannot safely), and
// does what is still queued, and all it queues later, in its own calls.
void DiskSync::BeforeFork() {
  instancesMutex().lock();
  for (DiskSync* d : instances()) {
    std::unique_lock lock(d->mutex_);
    d->pausing_ = true;
    d->doneChanged_.wait(lock, [d] { return !d->running_; });
    if (d->thread_ && d->thread_->joinable()) d->thread_->join();
    lock.release();
  }
}

void DiskSync::AfterForkInParent() {
  for (DiskSync* d : instances()) {
    d->pausing_ = false;
    std::unique_lock lock(d->mutex_, std::adopt_lock);
    d->StartIfIdle(lock);
    lock.unlock();
  }
  instancesMutex().unlock();
}

void DiskSync::AfterForkInChild() {
  for (DiskSync* d : instances()) {
    d->pausing_ = false;
    d->forked_ = true;
    d->mutex_.unlock();
  }
  instancesMutex().unlock();
}

}  // namespace engine
