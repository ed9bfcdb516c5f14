/*
 * Runs FTP uploads on one background thread and downloads on the calling thread. An upload is
 * checked, bundled with the settings of that moment and queued; the worker, started by the first
 * upload, takes entries from the front and logs failures. One mutex guards the settings, the queue
 * and the flags, and it is released during each transfer so that callers do not wait for the
 * network. At exit the shared state's destructor lets the worker drain the queue and joins it.
 */
#include "services/FTPTool.h"

#include "engine/core/Log.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// One asked-for upload with what it started with.
struct Upload {
  std::string url;
  // Shared with the settings; replacing the account there leaves this one alive and unchanged
  // until the upload is done.
  std::shared_ptr<const engine::FtpAccount> account;
  std::string caBundle;
  engine::FtpLimits limits;
  std::vector<uint8_t> bytes;
};

struct FtpState {
  std::mutex mutex;
  std::shared_ptr<const engine::FtpAccount> credentials =
      std::make_shared<engine::FtpAccount>(engine::FtpAccount{FTPTool::kDefaultUser, FTPTool::kDefaultPassword});
  std::string caBundle;
  engine::FtpLimits limits;
  std::deque<Upload> queue;
  bool busy = false;  // the worker runs an upload it has taken from the queue
  bool stopping = false;
  std::condition_variable wake, idle;
  std::thread worker;

  // The uploads still queued at exit are run before the process ends, as a caller that asked for them expects.
  ~FtpState() {
    {
      // Setting the flag under the mutex keeps the worker from missing the wake-up between testing
      // its condition and going to sleep.
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    // No thread exists when no upload was ever asked for.
    if (worker.joinable()) worker.join();
  }

  void Run() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stopping || !queue.empty(); });
      // Woken with an empty queue means stopping. Testing the queue rather than the flag is what
      // lets the remaining uploads run first.
      if (queue.empty()) return;
      Upload upload = std::move(queue.front());
      queue.pop_front();
      // Set before the mutex is released; otherwise WaitForUploads could see an empty queue and
      // return while this upload is still running.
      busy = true;
      lock.unlock();
      engine::FtpResult result =
          engine::FtpUpload(upload.url, *upload.account, upload.bytes, upload.caBundle, upload.limits);
      if (!result.ok)
        engine::LogError("[FTPTool] upload to {} failed: {}", engine::FtpUrlForLog(upload.url), result.error);
      lock.lock();
      busy = false;
      if (queue.empty()) idle.notify_all();
    }
  }
};

FtpState& State() {
  static FtpState state;
  return state;
}

void CheckUrl(const std::string& url) {
  if (url.rfind("ftp://", 0) != 0) throw std::invalid_argument("not an ftp:// URL: " + engine::FtpUrlForLog(url));
}

}  // namespace

void FTPTool::SetUsrPwd(const std::string& user, const std::string& pwd) {
  std::lock_guard lock(State().mutex);
  if (State().credentials->user == user && State().credentials->password == pwd) return;
  // Installs a new object instead of editing the old one, which queued uploads may still be
  // reading without the lock.
  State().credentials = std::make_shared<engine::FtpAccount>(engine::FtpAccount{user, pwd});
}

void FTPTool::SetCaBundle(std::string path) {
  std::lock_guard lock(State().mutex);
  State().caBundle = std::move(path);
}

void FTPTool::SetLimits(const engine::FtpLimits& limits) {
  std::lock_guard lock(State().mutex);
  State().limits = limits;
}

void FTPTool::UploadStr(const std::string& url, const std::string& content) {
  UploadAsync(url, std::vector<uint8_t>(content.begin(), content.end()));
}

void FTPTool::UploadAsync(const std::string& url, std::vector<uint8_t> bytes) {
  CheckUrl(url);
  FtpState& state = State();
  {
    std::lock_guard lock(state.mutex);
    state.queue.push_back(Upload{url, state.credentials, state.caBundle, state.limits, std::move(bytes)});
    // Started under the mutex, so concurrent first uploads create one thread between them. The new
    // worker blocks until this scope releases the lock.
    if (!state.worker.joinable()) state.worker = std::thread([&state] { state.Run(); });
  }
  state.wake.notify_one();
}

void FTPTool::Download(const std::string& url) {
  CheckUrl(url);
  std::shared_ptr<const engine::FtpAccount> account;
  std::string ca;
  engine::FtpLimits limits;
  {
    // Copies the settings and lets go of the mutex, so a slow download holds up neither the upload
    // worker nor other callers.
    std::lock_guard lock(State().mutex);
    account = State().credentials;
    ca = State().caBundle;
    limits = State().limits;
  }
  engine::FtpResult result = engine::FtpDownload(url, *account, ca, limits);
  if (!result.ok) {
    engine::LogError("[FTPTool] download of {} failed: {}", engine::FtpUrlForLog(url), result.error);
    return;
  }
  engine::Log(std::string(result.bytes.begin(), result.bytes.end()));
}

void FTPTool::WaitForUploads() {
  FtpState& state = State();
  std::unique_lock lock(state.mutex);
  // Uploads queued by other threads during the wait prolong it; with nothing queued or running it
  // returns at once.
  state.idle.wait(lock, [&state] { return state.queue.empty() && !state.busy; });
}
