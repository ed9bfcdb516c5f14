#pragma once

#include "delivery/config/GroupConfig.h"
#include "engine/core/Routine.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class HttpDownloader;

// The launch configuration and the version decision: fetches package.json, group.json and the located
// group's server_list.json, notice.json and debug.json from the file-server mirrors into the data folder and
// loads them; then takes the store update, the file check or the patch by the server list's version window.
// One instance for the process, main thread only.
class LaunchManager {
 public:
  static constexpr const char* kPackageFile = "package.json";
  static constexpr const char* kGroupFile = "group.json";
  static constexpr const char* kServerListFile = "server_list.json";
  static constexpr const char* kNoticeFile = "notice.json";
  static constexpr const char* kDebugFile = "debug.json";
  static constexpr const char* kPatchRelativePath = "assets";

  enum class Way { StoreUpdate, FileCheck, Patch };
  using WebRespFinish = std::function<void()>;

  static LaunchManager& Instance();

  // Routine: the fetch. Its result is IsGetGroupOk and the loaded configuration objects. A download that
  // fails on every mirror asks with an OK box and tries again without limit; so does a server list whose
  // version window cannot be read.
  engine::Routine Connect();
  bool IsGetGroupOk = false;
  // The data folder's copy of the located group's debug.json. Throws std::runtime_error ("启动文件未加载，当前
  // 可能是测试环境。") while no group is located.
  std::string DebugFilePath() const;
  const std::shared_ptr<const GroupConfig::Group>& LocatedGroup() const { return _group; }

  // Routine: decides and runs one way; the store update never ends. When the client's version cannot be
  // compared with the server list's window it asks with an OK box and ends with NeedsReconnect() set.
  engine::Routine Download();
  bool NeedsReconnect() const { return m_NeedsReconnect; }
  // The way for `version`; none (logged) when it cannot be compared with the window.
  static std::optional<Way> DecideWay(const std::string& version, bool miniClient);
  engine::Routine CheckAbFiles(std::shared_ptr<const GroupConfig::Group> group);
  engine::Routine DownloadPatchFiles(std::shared_ptr<const GroupConfig::Group> group);
  engine::Routine DownloadTotalBinary(std::string url);
  // The patch base: the server list's patch_url, else the first mirror + the group folder + "/assets".
  void SetPatchDownloadUrl(const GroupConfig::Group& group);
  // The store address of the located group for Client::ChannelToLocateGroup; empty (logged) without one.
  std::string StoreUrl() const;

  // Routine: the online check (a HEAD request to Client::CheckOnlineUrl, asked again every frame while it
  // fails without a code); sets Client::OnlineState and calls `onfinish`. Gives up at once (logged, no
  // call) for an address without "http".
  static engine::Routine CheckAppState(WebRespFinish onfinish);

  // Back to the process start: no group, no fetch done.
  static void ResetProcessState();

 private:
  LaunchManager() = default;
  engine::Routine CheckNetState();
  engine::Routine DownloadAndWriteToFile(std::string file);
  engine::Routine DownloadGroupFiles(std::string group);
  // Writes `content` as kDataPath + file, making its folder; false (logged) when it cannot.
  static bool CreateFile(const std::string& file, const std::vector<uint8_t>& content);
  // An OK box with launcher text `id` that pauses the slideshow; the routine ends once OK was pressed.
  static engine::Routine AskOk(int id, bool resumeSlideshow);

  std::string kDataPath;
  std::shared_ptr<const GroupConfig::Group> _group;
  std::shared_ptr<HttpDownloader> _downloader;
  bool m_NeedsReconnect = false;
};
