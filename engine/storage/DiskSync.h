#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace engine {

// Puts written files on disk on a thread of its own, so a frame never waits for the disk. A writer renames
// a whole file into place in the frame (FileSync::Deferred: a kill then leaves the old file or the new one)
// and queues it here; the file's content and then the folder holding its name are synced (so a power loss
// keeps it too). Work is done in the order queued; a ticket tells when everything up to it is done. The
// thread runs only while there is work; a fork waits for the files being synced, and the forked process
// (the kill tests run the client in one) starts no thread: it syncs in its own calls that queue and ask,
// the work still queued first. Queue and ask from one thread (the main thread).
class DiskSync {
 public:
  // The call that puts an open file or folder on disk: fsync, unless a test gives a slow or failing one.
  // It runs on the sync thread (in a forked process, in the caller).
  using SyncCall = std::function<bool(int fd)>;
  explicit DiskSync(SyncCall call = {});
  ~DiskSync();  // waits for the work queued
  DiskSync(const DiskSync&) = delete;
  DiskSync& operator=(const DiskSync&) = delete;

  // Queues syncing the file at `path` (a missing file counts as synced: nothing of it is left to keep),
  // then the folder that holds its name. The ticket of that work.
  uint64_t Queue(std::string path);
  // The ticket of the work queued last; 0 before any.
  uint64_t LastTicket() const;
  // Whether the work of `ticket`, and all work queued before it, is done.
  bool IsDone(uint64_t ticket);
  // Whether any work with a ticket in (`after`, `upTo`] failed (the disk refused a sync).
  bool Failed(uint64_t after, uint64_t upTo) const;
  // Blocks until the work of `ticket` and all before it is done; when that is all the work queued, also
  // until the thread has ended.
  void Wait(uint64_t ticket);

 private:
  struct Work {
    uint64_t ticket;
    std::string path;
  };
  static void BeforeFork();
  static void AfterForkInParent();
  static void AfterForkInChild();
  // Starts the thread when there is work and none runs (in a forked process, does the work); under `lock`.
  void StartIfIdle(std::unique_lock<std::mutex>& lock);
  void Run();
  // Syncs the work queued now and records the outcome; `lock` is let go while the disk works.
  void SyncBatch(std::unique_lock<std::mutex>& lock);

  const SyncCall call_;
  mutable std::mutex mutex_;
  std::condition_variable doneChanged_;
  std::deque<Work> work_;  // queued, the first ones perhaps being synced now
  bool pausing_ = false;   // a fork waits for the thread's end
  bool forked_ = false;    // this is a forked process: no thread of its own
  uint64_t queued_ = 0;
  uint64_t done_ = 0;
  std::set<uint64_t> failed_;
  bool running_ = false;
  std::unique_ptr<std::thread> thread_;
};

}  // namespace engine
