#pragma once

#include "frame/Base.h"
#include "frame/NotiData.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class WebRequest;
}

// One event for the worker thread: "UpdateExtract" or "UpdateDownload" (url, local file).
struct ThreadEvent {
  std::string Key;
  std::vector<std::string> evParams;
};

// The frame's one worker thread. It takes events from a locked queue (extract requests and file downloads)
// and reports progress as facade messages ("UpdateExtract", "UpdateDownload", "UpdateProgress") that views
// such as AppView hear on the reporting thread. The callback given with an event always runs on the main
// thread: reports from other threads are queued and delivered in this component's per-frame hook, so no
// script state is touched off the main thread. File transfers run on the main thread's web client, which
// reports their progress.
class ThreadManager : public Manager {
 public:
  using Callback = std::function<void(const NotiData&)>;

  ThreadManager();
  ~ThreadManager() override;

  // Under the lock: `func` replaces the previous callback and `ev` is queued. Blocks while the worker
  // handles an event.
  void AddEvent(ThreadEvent ev, Callback func);
  // A report from any thread: the callback (on the main thread, queued when this is another one), then the
  // facade message data.evName with data.evParam on this thread.
  void OnSyncEvent(const NotiData& data);

  // Events queued and not yet taken by the worker.
  size_t PendingEvents() const;
  // True while a file transfer runs.
  bool Downloading() const;
  // "x.xx kb/s" for `bytes` received in `seconds` (0 when no time has passed).
  static std::string SpeedText(uint64_t bytes, double seconds);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Transfer;

  void ThreadLoop();
  void OnExtractFile(const std::vector<std::string>& evParams);
  void OnDownloadFile(const std::vector<std::string>& evParams);
  void DriveTransfer();
  void StopWorker();

  static std::mutex m_lockObject;  // the queue and the handling of one event
  static std::deque<ThreadEvent> events;

  Callback func;
  Callback m_SyncEvent;
  std::thread thread;
  std::thread::id mainThread_;
  bool stop_ = false;  // under m_lockObject

  // Reports waiting for the main thread, the transfer asked for by the worker and the running one: under
  // deliveryLock_.
  mutable std::mutex deliveryLock_;
  std::vector<NotiData> toMain_;
  std::optional<std::pair<std::string, std::string>> transferAsked_;  // url, file
  std::string currDownFile;
  std::unique_ptr<Transfer> transfer_;
};
