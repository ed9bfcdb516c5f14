/*
 * Handles queued events on a worker thread, while file transfers and callbacks stay on the main
 * thread. A download event only leaves a request in transferAsked_; Update picks it up, starts the
 * web request and polls it on each call. Reports go through OnSyncEvent, which runs the callback
 * or queues the report for Update. Where both locks are held, m_lockObject is taken before
 * deliveryLock_; the reverse order could deadlock. Awake must run before Start, because the worker
 * reports through m_SyncEvent.
 */
#include "frame/ThreadManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/web/WebRequest.h"
#include "frame/AppFacade.h"
#include "frame/NotiConst.h"

#include <chrono>
#include <exception>

#include <fmt/format.h>

// Static like the queue, so events left when a worker stops stay there for the next one.
std::mutex ThreadManager::m_lockObject;
std::deque<ThreadEvent> ThreadManager::events;

// A running file transfer and its stopwatch.
struct ThreadManager::Transfer {
  std::unique_ptr<engine::WebRequest> request;
  double startedAt = 0;  // real time
  uint64_t reported = 0;
};

namespace {

double RealTime() {
  engine::Engine* engine = engine::Engine::Current();
  return engine ? engine->Time().realtimeSinceStartup : 0;
}

}  // namespace

// Defined here because destroying the unique_ptr needs the complete Transfer type.
ThreadManager::ThreadManager() = default;
ThreadManager::~ThreadManager() { StopWorker(); }

void ThreadManager::Awake() {
  mainThread_ = std::this_thread::get_id();
  m_SyncEvent = [this](const NotiData& data) { OnSyncEvent(data); };
}

void ThreadManager::Start() {
  {
    std::lock_guard lock(m_lockObject);
    stop_ = false;
  }
  thread = std::thread([this] { ThreadLoop(); });
}

void ThreadManager::OnDestroy() { StopWorker(); }

// The lock is released before the join, because the worker needs it to read stop_. A second call
// finds nothing to join, so OnDestroy and the destructor can both call this.
void ThreadManager::StopWorker() {
  {
    std::lock_guard lock(m_lockObject);
    stop_ = true;
  }
  if (thread.joinable()) thread.join();
}

void ThreadManager::AddEvent(ThreadEvent ev, Callback callback) {
  std::lock_guard lock(m_lockObject);
  {
    std::lock_guard delivery(deliveryLock_);
    // One callback serves all events: an event queued earlier and not yet handled reports to this
    // one too.
    func = std::move(callback);
  }
  events.push_back(std::move(ev));
}

size_t ThreadManager::PendingEvents() const {
  std::lock_guard lock(m_lockObject);
  return events.size();
}

bool ThreadManager::Downloading() const {
  std::lock_guard lock(deliveryLock_);
  return transfer_ != nullptr || transferAsked_.has_value();
}

void ThreadManager::ThreadLoop() {
  for (;;) {
    {
      std::lock_guard lock(m_lockObject);
      if (stop_) return;
      if (!events.empty()) {
        // Taken off the queue before it is handled, so an event that throws is logged and not
        // tried again.
        ThreadEvent ev = std::move(events.front());
        events.pop_front();
        try {
          if (ev.Key == NotiConst::UPDATE_EXTRACT) OnExtractFile(ev.evParams);
          else if (ev.Key == NotiConst::UPDATE_DOWNLOAD) OnDownloadFile(ev.evParams);
        } catch (const std::exception& e) {
          engine::LogError(e.what());
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void ThreadManager::OnExtractFile(const std::vector<std::string>& evParams) {
  engine::LogWarning("Thread evParams: >>{}", evParams.size());
  m_SyncEvent(NotiData(NotiConst::UPDATE_DOWNLOAD, {}));
}

void ThreadManager::OnDownloadFile(const std::vector<std::string>& evParams) {
  const std::string url = evParams.at(0);
  const std::string file = evParams.at(1);
  std::lock_guard delivery(deliveryLock_);
  currDownFile = file;
  transferAsked_.emplace(url, file);
}

// 51200 bytes in 2 seconds are 50 kb over 2, so "25.00 kb/s".
std::string ThreadManager::SpeedText(uint64_t bytes, double seconds) {
  const double speed = seconds > 0 ? static_cast<double>(bytes) / 1024.0 / seconds : 0.0;
  return fmt::format("{:.2f} kb/s", speed);
}

void ThreadManager::OnSyncEvent(const NotiData& data) {
  if (std::this_thread::get_id() == mainThread_) {
    Callback callback;
    {
      // Copied under the lock and called outside it: a callback may call AddEvent, which takes
      // deliveryLock_ as well.
      std::lock_guard delivery(deliveryLock_);
      callback = func;
    }
    if (callback) callback(data);
  } else {
    std::lock_guard delivery(deliveryLock_);
    toMain_.push_back(data);
  }
  // Sent here in both cases; for a queued report Update later runs only the callback, so the
  // message is not repeated.
  AppFacade::Instance().SendMessageCommand(data.evName, data.evParam);
}

void ThreadManager::Update() {
  std::vector<NotiData> reports;
  Callback callback;
  {
    std::lock_guard delivery(deliveryLock_);
    reports.swap(toMain_);
    callback = func;
  }
  if (callback)
    for (const NotiData& data : reports) callback(data);
  DriveTransfer();
}

void ThreadManager::DriveTransfer() {
  std::optional<std::pair<std::string, std::string>> asked;
  {
    std::lock_guard delivery(deliveryLock_);
    asked.swap(transferAsked_);
  }
  if (asked) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = engine::WebRequest::Download(asked->first, asked->second);
    transfer->startedAt = RealTime();
    transfer->request->Send();
    std::lock_guard delivery(deliveryLock_);
    transfer_ = std::move(transfer);
  }
  // Read without the lock, because only this method changes transfer_ and it runs on the main
  // thread.
  if (!transfer_) return;
  engine::WebRequest& request = *transfer_->request;
  const uint64_t received = request.DownloadedBytes();
  const double elapsed = RealTime() - transfer_->startedAt;
  if (received != transfer_->reported || request.IsDone()) {
    transfer_->reported = received;
    OnSyncEvent(NotiData(NotiConst::UPDATE_PROGRESS, SpeedText(received, elapsed)));
  }
  if (!request.IsDone()) return;
  std::string file;
  std::unique_ptr<Transfer> ended;
  {
    std::lock_guard delivery(deliveryLock_);
    file = currDownFile;
    // Keeps the request alive for the checks below, while Downloading() no longer counts this
    // transfer when the callback runs.
    ended = std::move(transfer_);
  }
  if (request.Error().empty() && request.DownloadProgress() >= 1.f) {
    OnSyncEvent(NotiData(NotiConst::UPDATE_DOWNLOAD, file));
    return;
  }
  // A failed transfer still ends with its notification, carrying no file.
  engine::LogError("[ThreadManager] download of {} failed: {}", file, request.Error());
  OnSyncEvent(NotiData(NotiConst::UPDATE_DOWNLOAD, {}));
}
