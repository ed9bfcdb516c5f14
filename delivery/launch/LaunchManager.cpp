/*
 * Locates the player's server group, fetches its configuration files and carries out the update
 * that the client version calls for. Connect runs first: it downloads each file, writes it under
 * kDataPath and loads it from there, leaving the result in _group, the configuration singletons
 * and IsGetGroupOk. Download then reads that state, picks a way and waits for the update module to
 * finish it. Failures the player can retry go through AskOk, which suspends the routine until OK
 * is pressed. CheckAppState stands apart and only sets the online state.
 */
#include "delivery/launch/LaunchManager.h"

#include "delivery/config/Client.h"
#include "delivery/config/NoticeConfig.h"
#include "delivery/config/PackageConfig.h"
#include "delivery/config/ServerListConfig.h"
#include "delivery/launch/HttpDownloader.h"
#include "delivery/launch/UI_ResUpdate_Panel_Update.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "engine/device/Browser.h"
#include "engine/storage/Files.h"
#include "engine/web/WebRequest.h"
#include "frame/Util.h"
#include "services/DebugConfig.h"
#include "services/StringConst.h"
#include "ui/UI_MessageBox_Manager.h"

#include <filesystem>
#include <stdexcept>

namespace {

// Asked for anew at each use, as the module may be absent; callers must handle null.
ResourceUpdateModule* update() { return ResourceUpdateModule::GetInst(); }

void pauseSlideshow() {
  if (ResourceUpdateModule* m = update()) m->PausePlayLoadingImage();
}
void resumeSlideshow() {
  if (ResourceUpdateModule* m = update()) m->StartPlayLoadingImage(false);
}

std::string launcherText(int id) { return StringConst::GetText(id).value_or(""); }

// Util::VersionCompare on three parts, or none when a part of either text is no integer.
std::optional<int> compare3(const std::string& a, const std::string& b) {
  try {
    return Lumbra::Util::VersionCompare(a, b, 3);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

const char* versionTypeName(ResourceUpdateModule::ClientVersionNewType type) {
  using T = ResourceUpdateModule::ClientVersionNewType;
  switch (type) {
    case T::SPathNew:
      return "SPathNew";
    case T::DPathNew:
      return "DPathNew";
    case T::ServerNew_SPath:
      return "ServerNew_SPath";
    case T::ServerNew_DPath:
      return "ServerNew_DPath";
    case T::None:
      break;
  }
  return "None";
}

// The mirrors of Client::FileServerUrl: split at every ";", nothing trimmed, empty pieces kept.
std::vector<std::string> mirrors(const std::string& urls) {
  // "a;b" gives a and b, "a;" gives a and an empty piece, and empty text gives one empty piece.
  // The result thus has at least one element, which SetPatchDownloadUrl relies on when it takes
  // the front.
  std::vector<std::string> out;
  size_t from = 0;
  while (true) {
    size_t at = urls.find(';', from);
    out.push_back(urls.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return out;
    from = at + 1;
  }
}

}  // namespace

LaunchManager& LaunchManager::Instance() {
  static LaunchManager instance;
  return instance;
}

engine::Routine LaunchManager::AskOk(int id, bool resumeSlideshowOnOk) {
  pauseSlideshow();
  // Shared with the button callback, which belongs to the message box and may outlive this
  // routine.
  auto pressed = std::make_shared<bool>(false);
  UI_MessageBox_Manager::GetInst()->ShowMessageBox_OK(
      "", launcherText(id),
      [pressed, resumeSlideshowOnOk] {
        *pressed = true;
        if (resumeSlideshowOnOk) resumeSlideshow();
        if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->CloseUI();
      },
      "", "", true, true, false);
  auto until = engine::WaitUntil([pressed] { return *pressed; });
  co_await until;
}

// Asks again after every OK until the network is reachable. Without a running engine there is
// nothing to ask, and the check counts as passed.
engine::Routine LaunchManager::CheckNetState() {
  while (true) {
    engine::Engine* engine = engine::Engine::Current();
    if (!engine || engine->App().internetReachability != engine::NetworkReachability::NotReachable) co_return;
    co_await AskOk(102, true);
  }
}

bool LaunchManager::CreateFile(const std::string& file, const std::vector<uint8_t>& content) {
  namespace fs = std::filesystem;
  fs::path path(file);
  // A bare file name has no parent folder to make.
  if (path.has_parent_path() && !engine::Files::CreateDirectories(path.parent_path().string())) {
    engine::LogError("[LaunchManager] cannot make the folder of {}", file);
    return false;
  }
  // With the old file deleted first, a failed write does not leave an earlier launch's content to
  // be loaded as if it were new.
  engine::Files::Delete(file);
  if (engine::Files::WriteBytes(file, content.data(), content.size())) return true;
  engine::LogError("[LaunchManager] cannot write {}", file);
  return false;
}

// Returns only after a download succeeded. Each time all mirrors have failed the player is asked,
// and OK starts another full round, without a limit.
engine::Routine LaunchManager::DownloadAndWriteToFile(std::string file) {
  // Held here, so a new fetch meanwhile does not pull this download's downloader away.
  std::shared_ptr<HttpDownloader> downloader = _downloader;
  while (true) {
    co_await downloader->Download(file);
    if (downloader->error().empty()) {
      CreateFile(kDataPath + file, downloader->bytes());
      co_return;
    }
    engine::LogError("[DownloadAndWriteToFile]{}", downloader->error());
    co_await AskOk(103, false);
  }
}

engine::Routine LaunchManager::DownloadGroupFiles(std::string group) {
  // One after the other, because they share one downloader that handles a single file at a time.
  // For group "g1" each file is requested as "g1/" plus its name and stored under the same
  // relative path.
  for (const char* file : {kServerListFile, kNoticeFile, kDebugFile})
    co_await DownloadAndWriteToFile(group + "/" + file);
}

// The order is fixed by what each file yields: the package file gives the channel, the channel and
// version give the group, and the group names the folder of the remaining three files. Every
// failing exit sets IsGetGroupOk to false, and it becomes true only after all of them loaded.
engine::Routine LaunchManager::Connect() {
  while (true) {
    kDataPath = Lumbra::Util::DataPath();
    // Made anew in each round, so a retry starts with the mirrors in their configured order.
    _downloader = std::make_shared<HttpDownloader>(mirrors(Client::FileServerUrl()));
    co_await CheckNetState();

    co_await DownloadAndWriteToFile(kPackageFile);
    PackageConfig packages;
    if (!packages.Load(kDataPath + kPackageFile)) {
      engine::LogError("Failed to load package config!");
      IsGetGroupOk = false;
      co_return;
    }
    auto package = packages.FindPackage(Client::BundleIdentifier());
    // The group's id is added to the base channel: channel 1000 with id 3 looks for 1003. A
    // package that no group lists keeps 1000.
    Client::ChannelToLocateGroup = Client::Channel() + (package ? package->id : 0);

    co_await DownloadAndWriteToFile(kGroupFile);
    GroupConfig groups;
    if (!groups.Load(kDataPath + kGroupFile)) {
      engine::LogError("Failed to load group config!");
      IsGetGroupOk = false;
      co_return;
    }
    const std::string& url = Client::FileServerUrl();
    const std::string& version = Client::Version();
    const int32_t channel = Client::ChannelToLocateGroup;
    engine::Log("FindGroup:Url[{0}],Version[{1}],Channel[{2}]", url, version, channel);
    _group = groups.FindGroup(version, channel);
    // A group without a name counts as not found, since its name is the folder to download from.
    // Resetting _group keeps later steps from using it.
    if (!_group || !_group->group) {
      _group.reset();
      std::string format = launcherText(101);
      UI_MessageBox_Manager::GetInst()->ShowMessageBox_OK(
          "", engine::FormatTextOf(format, url, version, channel).value_or(format),
          [] {
            if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->CloseUI();
          },
          "", "", true, true, false);
      engine::LogError("Failed to location group! Url[{0}],Client.version[{1}],Channel[{2}]", url, version, channel);
      IsGetGroupOk = false;
      co_return;
    }

    // Copied, because _group can be replaced while the downloads are awaited.
    const std::string group = *_group->group;
    co_await DownloadGroupFiles(group);
    const std::string folder = kDataPath + group + "/";
    if (!ServerListConfig::Instance().Load(folder + kServerListFile)) {
      engine::LogError("Failed to load serverlist config!");
      IsGetGroupOk = false;
      // A window that does not read would decide no way: the server is asked again after the player's OK.
      const ServerListConfig& list = ServerListConfig::Instance();
      // Load stores the bounds before it checks them. Two non-empty bounds of which one cannot be
      // compared therefore mean a bad window, which is worth another fetch; any other failure ends
      // the step.
      bool window = !list.GetServerMinVersoin().empty() && !list.GetServerMaxVersoin().empty();
      if (window && (!compare3(list.GetServerMinVersoin(), list.GetServerMinVersoin()) ||
                     !compare3(list.GetServerMaxVersoin(), list.GetServerMaxVersoin()))) {
        co_await AskOk(103, true);
        continue;
      }
      co_return;
    }
    if (!NoticeConfig::Instance().Load(folder + kNoticeFile)) {
      engine::LogError("Failed to load server notice list config!");
      IsGetGroupOk = false;
      co_return;
    }
    if (!DebugConfig::Instance().Load(folder + kDebugFile)) {
      engine::LogError("Failed to load server debug config!");
      IsGetGroupOk = false;
      co_return;
    }
    IsGetGroupOk = true;
    co_return;
  }
}

std::string LaunchManager::DebugFilePath() const {
  // Requires a located group, because the path runs through the group's folder; without one it
  // throws instead of returning a partial path.
  if (!_group || !_group->group) throw std::runtime_error("启动文件未加载，当前可能是测试环境。");
  return kDataPath + *_group->group + "/" + kDebugFile;
}

// Example with the window 1.2.0 to 1.4.0: 1.5.0 goes to the store, 1.4.0 gets the file check,
// 1.3.0 is patched, and 1.1.0 goes to the store as too old to patch. A mini client skips the two
// middle rules, so 1.4.0 and 1.1.0 are both patched, while 1.5.0 still goes to the store.
std::optional<LaunchManager::Way> LaunchManager::DecideWay(const std::string& version, bool miniClient) {
  const ServerListConfig& list = ServerListConfig::Instance();
  auto toMax = compare3(version, list.GetServerMaxVersoin());
  auto toMin = compare3(version, list.GetServerMinVersoin());
  if (!toMax || !toMin) {
    engine::LogError("[LaunchManager] the version {} cannot be compared with the window [{}, {}]", version,
                     list.GetServerMinVersoin(), list.GetServerMaxVersoin());
    return std::nullopt;
  }
  if (*toMax > 0) return Way::StoreUpdate;
  // Larger versions have already left, so this means exactly the newest version.
  if (!miniClient && *toMax >= 0) return Way::FileCheck;
  if (!miniClient && (*toMin < 0 || *toMax > 0)) return Way::StoreUpdate;
  return Way::Patch;
}

// Takes the first address of the located channel. The empty result is a valid answer:
// DownloadTotalBinary then opens no store page.
std::string LaunchManager::StoreUrl() const {
  if (_group) {
    auto it = _group->channels.find(Client::ChannelToLocateGroup);
    if (it != _group->channels.end() && !it->second.urls.empty()) return it->second.urls.front();
  }
  engine::LogError("[LaunchManager] the group has no store address for channel {}", Client::ChannelToLocateGroup);
  return "";
}

engine::Routine LaunchManager::Download() {
  // Cleared first, so a request from an earlier run does not send the driver round again.
  m_NeedsReconnect = false;
  ResourceUpdateModule* m = update();
  const ServerListConfig& list = ServerListConfig::Instance();
  engine::Log("ClientVer({0})[{1}],ServerMinVer[{2}],ServerMaxVer[{3}],FileServerUrl[{4}]",
              versionTypeName(m ? m->ClientVersionType() : ResourceUpdateModule::ClientVersionNewType::None),
              Client::Version(), list.GetServerMinVersoin(), list.GetServerMaxVersoin(), Client::FileServerUrl());
  const bool mini = m && m->IsMiniClient();
  auto way = DecideWay(Client::Version(), mini);
  if (!way || !_group) {
    // No way can be chosen: the connect step failed, and the player's OK starts it again.
    co_await AskOk(103, true);
    m_NeedsReconnect = true;
    co_return;
  }
  // Indexed by the numeric value of Way, so the texts must stay in the order of its enumerators.
  static constexpr const char* kWayNames[] = {"store update", "file check", "patch"};
  engine::Log("[LaunchManager] version decision: {}", kWayNames[static_cast<int>(*way)]);
  switch (*way) {
    case Way::StoreUpdate:
      co_await DownloadTotalBinary(StoreUrl());
      break;
    case Way::FileCheck:
      co_await CheckAbFiles(_group);
      break;
    case Way::Patch:
      co_await DownloadPatchFiles(_group);
      break;
  }
}

// The server list's own patch address wins. Otherwise the base is built from the first mirror:
// "a/;b/" with group "g1" gives "a/g1/" followed by kPatchRelativePath. It must run before a check
// or download is started on the module.
void LaunchManager::SetPatchDownloadUrl(const GroupConfig::Group& group) {
  ResourceUpdateModule* m = update();
  if (!m) return;
  std::string patch = ServerListConfig::Instance().GetPatchServerUrl();
  // With several mirrors the first serves as the patch base: the whole text is no address.
  if (patch.empty())
    patch = mirrors(Client::FileServerUrl()).front() + group.group.value_or("") + "/" + kPatchRelativePath;
  m->SetUrl(patch);
}

engine::Routine LaunchManager::CheckAbFiles(std::shared_ptr<const GroupConfig::Group> group) {
  SetPatchDownloadUrl(*group);
  ResourceUpdateModule* m = update();
  if (!m) co_return;
  engine::Ref<ResourceUpdateModule> module(m);
  m->StartCheckABFile();
  // A destroyed module also ends the wait, which would otherwise never finish.
  auto until = engine::WaitUntil([module] { return !module || module->isDown(); });
  co_await until;
}

// Works in two stages: the client version file must be down before the file check starts, so each
// stage has its own wait.
engine::Routine LaunchManager::DownloadPatchFiles(std::shared_ptr<const GroupConfig::Group> group) {
  SetPatchDownloadUrl(*group);
  ResourceUpdateModule* m = update();
  if (!m) co_return;
  engine::Ref<ResourceUpdateModule> module(m);
  m->TryDownloadClientVersionFile();
  auto versionFile = engine::WaitUntil([module] { return !module || module->isClientFileDown(); });
  co_await versionFile;
  // The wait ends both for a finished file and for a vanished module; only the first may go on.
  if (!module) co_return;
  module->StartCheckABFile();
  auto checked = engine::WaitUntil([module] { return !module || module->isDown(); });
  co_await checked;
}

engine::Routine LaunchManager::DownloadTotalBinary(std::string url) {
  if (ResourceUpdateModule* m = update()) m->ChangeUIState(UIResUpdateStateEnum::ForceUpdate);
  NoticeConfig& notices = NoticeConfig::Instance();
  if (notices.CheckNoticeExist(NoticeInfoType::ForceUpdateNotice)) {
    pauseSlideshow();
    // The callback keeps its own copy of the address because it runs later, when the player
    // answers. The notice is optional; without one the launch still stops below.
    notices.ShowNoticeUI(
        NoticeInfoType::ForceUpdateNotice,
        [url](engine::GameObject*) {
          resumeSlideshow();
          if (!url.empty()) engine::Browser::OpenStoreURL(url);
        },
        "", url, false);
  }
  engine::Log("[LaunchManager] the client must be updated from the store; the launch stops here");
  // Nothing on this way sets isDown: the launch stops here for good.
  auto never = engine::WaitUntil([] {
    ResourceUpdateModule* m = update();
    return m && m->isDown();
  });
  co_await never;
}

// Sends HEAD requests until one gives a usable answer. A 404 sets the state to 2; a 200, or
// another code without an error text, sets it to 1. A 500 with an error text is asked again after
// a frame. An address without "http" ends the routine at once, leaving the state unchanged and
// `onfinish` uncalled.
engine::Routine LaunchManager::CheckAppState(WebRespFinish onfinish) {
  const std::string url = Client::CheckOnlineUrl();
  if (url.find("http") == std::string::npos) {
    engine::LogError("[CheckAppState Error:url is invalid ]{}", url);
    co_return;
  }
  while (true) {
    auto request = engine::WebRequest::Head(url);
    request->Send();
    while (!request->IsDone()) co_await engine::NextFrame();
    long code = request->ResponseCode();
    engine::Log("[CheckAppState responseCode:]{}", code);
    if (code != 200 && code != 404 && !request->Error().empty()) {
      co_await engine::NextFrame();
      continue;
    }
    Client::OnlineState = code == 404 ? 2 : 1;
    // Called after the state is set, so the callback can read it; it may be empty.
    if (onfinish) onfinish();
    co_return;
  }
}

// Assigns over the single object instead of replacing it, so references from Instance() stay
// valid. A download still running keeps its own share of the downloader.
void LaunchManager::ResetProcessState() { Instance() = LaunchManager(); }

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset(&LaunchManager::ResetProcessState);
}  // namespace
