/*
 * Runs each download as a routine that loops until the fetch succeeds or the player cancels. The
 * callback sits in a map under its id from before the routine starts; success calls and drops it,
 * cancel only drops it. The waiting overlay is shown once, stays up across retries and is hidden
 * on either way out.
 */
#include "frame/DownloadManager.h"

#include "engine/core/Log.h"
#include "frame/DownloadServices.h"

#include <functional>
#include <memory>
#include <vector>

int DownloadManager::HttpDownload(const std::string& url, const std::string& file, TextCallback kCallback, int hint) {
  int id = AddCallBack(std::move(kCallback));
  StartRoutine(Download(url, file, id, hint));
  return id;
}

int DownloadManager::AddCallBack(TextCallback callback) {
  m_kCallBackDict[++m_iCallBackID] = std::move(callback);
  return m_iCallBackID;
}

void DownloadManager::DoCallBack(int iID, const std::string& text) {
  auto it = m_kCallBackDict.find(iID);
  if (it == m_kCallBackDict.end()) return;
  // Moved out and erased before the call, so the callback can add or close entries, even its own
  // id, while it runs.
  TextCallback callback = std::move(it->second);
  m_kCallBackDict.erase(it);
  if (callback) callback(text);
}

void DownloadManager::CloseCallBack(int iID) { m_kCallBackDict.erase(iID); }

engine::Routine DownloadManager::Download(std::string url, std::string file, int id, int hint) {
  // Named values and awaiters instead of temporaries: GCC 12 may destroy a temporary twice in a coroutine.
  DownloadServices::Get().ShowWaiting();
  for (;;) {
    std::vector<uint8_t> bytes;
    std::string error;
    co_await DownloadServices::Get().Fetch(url, file, bytes, error);
    if (error.empty()) {
      const std::string text(bytes.begin(), bytes.end());
      DoCallBack(id, text);
      DownloadServices::Get().HideWaiting();
      co_return;
    }
    const std::string message = "[DownloadManager]" + error;
    engine::LogError(message);
    // The player's answer; the box may answer at once or in a later frame.
    auto answer = std::make_shared<int>(0);  // 1 retry, 2 cancel
    std::function<void()> retry = [answer] { *answer = 1; };
    std::function<void()> cancel = [answer] { *answer = 2; };
    DownloadServices::Get().ShowRetryBox(hint, std::move(retry), std::move(cancel));
    // A box that answers inside the call, as the default one does by cancelling, has already set
    // this, so no wait is needed.
    if (*answer == 0) {
      auto answered = engine::WaitUntil([answer] { return *answer != 0; });
      co_await answered;
    }
    if (*answer == 2) {
      CloseCallBack(id);
      DownloadServices::Get().HideWaiting();
      co_return;
    }
  }
}
