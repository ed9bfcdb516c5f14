#pragma once

#include "frame/Base.h"

#include <functional>
#include <map>
#include <string>

// Script downloads of small text files ("DownloadManager"): the network-wait overlay shows while one runs;
// a failure offers the player retry or cancel in the shared message box; the text reaches the script's
// callback only on success. Main thread only.
class DownloadManager : public Manager {
 public:
  using TextCallback = std::function<void(const std::string&)>;

  // Starts the download of `file` from `url` and returns its id; `hint` is the hint text shown when it fails.
  int HttpDownload(const std::string& url, const std::string& file, TextCallback kCallback, int hint);
  // Ids start at 1 and never repeat.
  int AddCallBack(TextCallback callback);
  // Calls the id's callback with `text` and forgets it; nothing for an unknown id.
  void DoCallBack(int iID, const std::string& text);
  // Forgets the id: its callback will not be called.
  void CloseCallBack(int iID);
  bool HasCallBack(int iID) const { return m_kCallBackDict.count(iID) > 0; }

 private:
  engine::Routine Download(std::string url, std::string file, int id, int hint);

  std::map<int, TextCallback> m_kCallBackDict;
  int m_iCallBackID = 0;
};
