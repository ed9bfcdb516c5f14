#include "services/FTPTool.h"

#include "engine/core/Log.h"

#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct FtpState {
  std::mutex mutex;
  std::shared_ptr<const engine::FtpAccount> credentials =
      std::make_shared<engine::FtpAccount>(engine::FtpAccount{FTPTool::kDefaultUser, FTPTool::kDefaultPassword});
  std::string caBundle;
  std::vector<std::thread> uploads;
  ~FtpState() {
    for (std::thread& t : uploads)
      if (t.joinable()) t.join();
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
  State().credentials = std::make_shared<engine::FtpAccount>(engine::FtpAccount{user, pwd});
}

void FTPTool::SetCaBundle(std::string path) {
  std::lock_guard lock(State().mutex);
  State().caBundle = std::move(path);
}

void FTPTool::UploadStr(const std::string& url, const std::string& content) {
  UploadAsync(url, std::vector<uint8_t>(content.begin(), content.end()));
}

void FTPTool::UploadAsync(const std::string& url, std::vector<uint8_t> bytes) {
  CheckUrl(url);
  std::lock_guard lock(State().mutex);
  std::shared_ptr<const engine::FtpAccount> account = State().credentials;
  std::string ca = State().caBundle;
  State().uploads.emplace_back([url, account, ca, bytes = std::move(bytes)] {
    engine::FtpResult result = engine::FtpUpload(url, *account, bytes, ca);
    if (!result.ok) engine::LogError("[FTPTool] upload to {} failed: {}", engine::FtpUrlForLog(url), result.error);
  });
}

void FTPTool::Download(const std::string& url) {
  CheckUrl(url);
  std::shared_ptr<const engine::FtpAccount> account;
  std::string ca;
  {
    std::lock_guard lock(State().mutex);
    account = State().credentials;
    ca = State().caBundle;
  }
  engine::FtpResult result = engine::FtpDownload(url, *account, ca);
  if (!result.ok) {
    engine::LogError("[FTPTool] download of {} failed: {}", engine::FtpUrlForLog(url), result.error);
    return;
  }
  engine::Log(std::string(result.bytes.begin(), result.bytes.end()));
}

void FTPTool::WaitForUploads() {
  std::vector<std::thread> running;
  {
    std::lock_guard lock(State().mutex);
    running.swap(State().uploads);
  }
  for (std::thread& t : running) t.join();
}
