// The update module's bundle check, download decision, measured verify list and commit.
#include "delivery/DeliveryConst.h"
#include "delivery/bundles/AssetBundleModule.h"
#include "delivery/config/NoticeConfig.h"
#include "delivery/launch/UI_ResUpdate_Panel_Update.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "delivery/update/detail/ListText.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "engine/storage/DiskSync.h"
#include "engine/storage/Files.h"
#include "engine/storage/Storage.h"
#include "services/StringConst.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using engine::Files;
using list_text::SplitText;
using list_text::TrimRight;

// The mark of a commit under way: while it exists the waiting manifest and client.json are whole and only
// wait to be moved into place.
constexpr const char* kCommitMark = "CommitMark";

// What was measured of one cached file; SaveMeasuredFilesVerify turns it into a line of the form
// name|size|digest.
struct Measured {
  int64_t size = 0;
  std::string digest;
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
// The map is sorted, so new verify lines are added in name order.
std::map<std::string, Measured>& measured() {
  static std::map<std::string, Measured> files;
  return files;
}

std::string cacheFolder() { return ResourceUpdateModule::DPath_Url_WithPlatformName(); }
std::string inCache(const std::string& name) { return cacheFolder() + "/" + name; }

bool contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

std::string launcherText(int id) { return StringConst::GetText(id).value_or(""); }

// Without a text for the id the argument is shown alone; if formatting fails, the unformatted text
// is shown.
std::string formatText(int id, const std::string& arg) {
  std::string format = StringConst::GetText(id).value_or("{0}");
  return engine::FormatTextOf(format, arg).value_or(format);
}

const char* versionTypeName(ResourceUpdateModule::ClientVersionNewType type) {
  switch (type) {
    case ResourceUpdateModule::ClientVersionNewType::None:
      return "None";
    case ResourceUpdateModule::ClientVersionNewType::SPathNew:
      return "SPathNew";
    case ResourceUpdateModule::ClientVersionNewType::DPathNew:
      return "DPathNew";
    case ResourceUpdateModule::ClientVersionNewType::ServerNew_SPath:
      return "ServerNew_SPath";
    case ResourceUpdateModule::ClientVersionNewType::ServerNew_DPath:
      return "ServerNew_DPath";
  }
  return "?";
}

// Looks at the entry itself without following a link, so a link whose target is gone still counts
// as existing.
bool exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// `from` takes the name `to` in one step; with `syncNow` the folder is synced after.
bool moveInto(const std::string& from, const std::string& to, bool syncNow) {
  if (std::rename(from.c_str(), to.c_str()) != 0) {
    engine::LogError("[RefreshDPathManifestFileAndClientJson]cannot move {} to {}: {}", from, to, std::strerror(errno));
    return false;
  }
  engine::Log("[RefreshDPathManifestFileAndClientJson]moved {} to {}", from, to);
  return !syncNow || Files::SyncFolder(cacheFolder());
}

// A file that is already absent counts as removed, which lets the commit steps be repeated.
bool removeFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) engine::LogError("[RefreshDPathManifestFileAndClientJson]cannot delete {}: {}", path, ec.message());
  return !ec;
}

// The commit's file steps, safe to run again after a kill at any point of them. With `syncNow` each
// rename is synced before the next step (the start finishing a commit cut short); without, the steps are
// renames only and the folder goes to the sync thread after the last one: the mark, on disk before the
// first rename, still tells a start that a commit was under way.
bool finishCommit(bool syncNow) {
  const std::string current = inCache(ResourceUpdateModule::m_PlatformName);
  const std::string successor = current + DeliveryConst::kNewSuffix;
  const std::string backup = current + "Back";
  const std::string clientJson = inCache(DeliveryConst::kClientJsonFile);
  const std::string clientJsonNew = clientJson + DeliveryConst::kNewSuffix;
  bool ok = true;
  // Each move is guarded by the existence of its source. On a second run a move already made finds
  // no source and is passed over, so the work resumes where it stopped.
  if (exists(successor)) {
    // The old manifest stays reachable as the backup until the new one holds the current name.
    if (exists(current)) {
      // A hard link cannot be made over an existing name, so a backup left by an earlier run has
      // to go first. The link leaves the current name in place, and failing to make it only costs
      // the backup.
      removeFile(backup);
      if (::link(current.c_str(), backup.c_str()) != 0)
        engine::LogWarning("[RefreshDPathManifestFileAndClientJson]no backup of {}: {}", current, std::strerror(errno));
    }
    ok = moveInto(successor, current, syncNow) && ok;
  }
  // client.json follows only after the manifest is in place; otherwise it could describe a
  // manifest that is not there yet.
  if (ok && exists(clientJsonNew)) ok = moveInto(clientJsonNew, clientJson, syncNow);
  // The mark stays on disk after a failed move, so the next FinishInterruptedCommit tries again.
  if (!ok) return false;
  if (exists(backup)) removeFile(backup);
  // The mark goes last: removed any earlier, a kill between the steps would leave waiting files
  // that no start would pick up.
  if (!removeFile(inCache(kCommitMark))) return false;
  if (syncNow) return Files::SyncFolder(cacheFolder());
  // Without syncNow a current Storage is required; RefreshDPathManifestFileAndClientJson picks the
  // argument accordingly.
  engine::DiskSync& disk = engine::Storage::Current()->Sync();
  disk.Queue(current);
  disk.Queue(clientJson);
  return true;
}

// The commit mark is on disk, written after everything it covers was (WriteCommitMark).
bool& commitMarkOnDisk() {
  static bool written = false;
  return written;
}

}  // namespace

// Raised when a new manifest has been saved beside the current one, and lowered once its commit
// has been attempted.
bool ResourceUpdateModule::m_NeedRefreshDPathBundleManifestFile = false;

const std::vector<std::string>& ResourceUpdateModule::NewestAllAssetPath() {
  // The list is taken from the manifest once and then kept. While there is no manifest nothing is
  // stored, so a later call tries again.
  if (!m_NewestAllAssetPath) {
    AssetBundleModule* loader = AssetBundleModule::GetInst();
    const auto& manifest = loader ? loader->AssetBundleManifestObject() : nullptr;
    if (!manifest) {
      static const std::vector<std::string> none;
      return none;
    }
    m_NewestAllAssetPath = manifest->GetAllAssetBundles();
  }
  return *m_NewestAllAssetPath;
}

bool ResourceUpdateModule::CheckCanLoadFromSPath(const std::string& name) const {
  return contains(m_LoadFromSPathABFileList, name);
}
bool ResourceUpdateModule::CheckCanLoadFromDPath(const std::string& name) const {
  return contains(m_LoadFromDPathABFileList, name);
}
bool ResourceUpdateModule::CheckCannotFindABPath(const std::string& name) const {
  return contains(m_CannotFindABFileList, name);
}
void ResourceUpdateModule::AddToCannotFindABPath(const std::string& name) {
  if (!CheckCannotFindABPath(name)) m_CannotFindABFileList.push_back(name);
}

// Sorts every bundle of the manifest by where a matching copy can be read. The package is tried
// first, then the cache. A bundle whose hash matches neither is put in no list, and the diff
// calculation deals with it.
void ResourceUpdateModule::CheckLocalPathABFileList() {
  m_LoadFromSPathABFileList.clear();
  m_LoadFromDPathABFileList.clear();
  m_CannotFindABFileList.clear();
  // The manifest's own file is named after the platform and is not looked up by hash; the version
  // type alone decides its place.
  if (m_ClientVersionType == ClientVersionNewType::SPathNew) m_LoadFromSPathABFileList.push_back(m_PlatformName);
  else m_LoadFromDPathABFileList.push_back(m_PlatformName);
  AssetBundleModule* loader = AssetBundleModule::GetInst();
  const auto& manifest = loader ? loader->AssetBundleManifestObject() : nullptr;
  if (!manifest) return;
  for (const std::string& name : NewestAllAssetPath()) {
    engine::Hash128 hash = manifest->GetAssetBundleHash(name);
    if (auto it = m_SPathABFileHashDic.find(name); it != m_SPathABFileHashDic.end() && it->second == hash) {
      m_LoadFromSPathABFileList.push_back(name);
    } else if (auto at = m_DPathABFileHashDic.find(name); at != m_DPathABFileHashDic.end() && at->second == hash) {
      // A matching hash in the cache's list is not enough: the file itself must exist and pass the
      // check, or the bundle is noted as not found and can be fetched again.
      if (CheckABFileExistAndMD5(name, true, false, false)) m_LoadFromDPathABFileList.push_back(name);
      else AddToCannotFindABPath(name);
    }
  }
}

// Works out what has to be downloaded and when it may begin. m_IsContinueDownloadABFile is the
// go-ahead: it is set at once for small downloads, otherwise when the notice is confirmed or when
// no such notice is configured.
void ResourceUpdateModule::CheckPatchABFileDiff() {
  IsResetting = false;
  AssetBundleModule* loader = AssetBundleModule::GetInst();
  if (!loader || !loader->AssetBundleManifestObject()) {
    engine::LogError("[CheckPatchABFileDiff]AssetBundleModule.AssetBundleManifestObject is null, Error!");
    return;
  }
  if (!m_CheckFileTxtMD5Ok) {
    engine::LogError("CheckFileTxtMD5Ok == false, Error!");
    return;
  }
  // The list and the size are added to by the calculations below, so a repeated check must start
  // from zero.
  m_PatchABFileDiffList.clear();
  NeedDownloadSize = 0;
  m_IsContinueDownloadABFile = false;
  if (DataLoadMode == DataLoadModeEnum::ZipMode) CalculateDownloadSizeAndPatchABFileDiffList_ZipMode();
  else CalculateDownloadSizeAndPatchABFileDiffList_SPathABMode();
  float megabytes = static_cast<float>(NeedDownloadSize) * (1.f / 1024) * (1.f / 1024);
  // 524288 bytes are 0.5 and go ahead without asking, as does an empty download; 1048576 bytes are
  // exactly 1.0 and lead to the notice.
  if (megabytes < 1.0f) {
    m_IsContinueDownloadABFile = true;
    return;
  }
  // The notice can be answered after the module is gone, so the callbacks hold a handle and test
  // it instead of keeping a raw pointer.
  engine::Ref<ResourceUpdateModule> self(this);
  auto begin = [self] {
    ResourceUpdateModule* m = self.Get();
    if (!m) return;
    m->m_IsContinueDownloadABFile = true;
    if (UI_ResUpdate_Panel_Update* screen = m->UICtrl()) {
      screen->ChangeState(UIResUpdateStateEnum::ResUpdating);
      screen->SetText(launcherText(201), "", "");
      screen->SetProcessBarShow(true, true);
    }
  };
  if (!NoticeConfig::Instance().CheckNoticeExist(NoticeInfoType::UpdateNotice)) {
    begin();
    return;
  }
  // The loading images pause while the notice waits and resume in its callback, before the
  // download state is shown.
  PausePlayLoadingImage();
  std::string size = engine::FormatTextOf("{0}", megabytes).value_or(std::to_string(megabytes));
  NoticeConfig::Instance().ShowNoticeUI(
      NoticeInfoType::UpdateNotice,
      [self, begin](engine::GameObject*) {
        if (ResourceUpdateModule* m = self.Get()) m->StartPlayLoadingImage(false);
        begin();
      },
      formatText(202, size), size, false);
}

void ResourceUpdateModule::CalculateDownloadSizeAndPatchABFileDiffList_SPathABMode() {
  // Picks the hash list that the new manifest is compared with: the cache's or the package's,
  // whichever the server's version is newer than. With no newer server version, the cache's list
  // is used, and only if some bundles could not be found.
  const std::map<std::string, engine::Hash128>* reference = nullptr;
  if (m_ClientVersionType == ClientVersionNewType::ServerNew_DPath) reference = &m_DPathABFileHashDic;
  else if (m_ClientVersionType == ClientVersionNewType::ServerNew_SPath) reference = &m_SPathABFileHashDic;
  else if (!m_CannotFindABFileList.empty()) reference = &m_DPathABFileHashDic;
  if (!reference) {
    engine::LogError("CheckLocalABFileDiff Error: ClientVersionType=[{0}]", versionTypeName(m_ClientVersionType));
    return;
  }
  const auto& manifest = AssetBundleModule::GetInst()->AssetBundleManifestObject();
  for (const std::string& name : NewestAllAssetPath()) {
    auto ref = reference->find(name);
    // A bundle needs a closer look if it was not found locally, is new to the reference list, or
    // has a different hash there.
    bool check =
        CheckCannotFindABPath(name) || ref == reference->end() || manifest->GetAssetBundleHash(name) != ref->second;
    // The package's copy has the manifest's hash: nothing to fetch, nothing the cache could serve better.
    if (!check || CheckCanLoadFromSPath(name)) continue;
    // The file may already be in the cache even though the old list does not say so; if it passes
    // the check, it is not fetched again.
    if (CheckABFileExistAndMD5(name, true, false, false)) {
      // The cached copy is the one the new lists name: read it, not the package's older one.
      if (!CheckCanLoadFromDPath(name)) m_LoadFromDPathABFileList.push_back(name);
      continue;
    }
    m_PatchABFileDiffList.push_back(name);
    // A bundle without a known size is still downloaded but is missing from the total.
    if (auto size = m_ABNameAndFileSizeList.find(name); size != m_ABNameAndFileSizeList.end())
      NeedDownloadSize += size->second;
    else engine::LogError("m_ABNameAndSizeList Dic Error:[{0}] can't find", name);
  }
}

// Compares the manifest with the files really present in the cache folder. Unlike the other mode
// it does not consult the package's list.
void ResourceUpdateModule::CalculateDownloadSizeAndPatchABFileDiffList_ZipMode() {
  std::vector<std::string> present;
  std::error_code ec;
  const fs::path root(cacheFolder());
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // Paths are made relative to the cache folder, with forward slashes, so that they can be
    // compared with the manifest's bundle names.
    std::string relative = fs::relative(it->path(), root, ec).generic_string();
    std::replace(relative.begin(), relative.end(), '\\', '/');
    present.push_back(std::move(relative));
  }
  // The binary search below depends on this order.
  std::sort(present.begin(), present.end());
  const bool mini = IsMiniClient();
  const auto& manifest = AssetBundleModule::GetInst()->AssetBundleManifestObject();
  for (const std::string& name : NewestAllAssetPath()) {
    bool listed = std::binary_search(present.begin(), present.end(), name);
    auto cached = m_DPathABFileHashDic.find(name);
    bool download;
    // For a bundle that is both on disk and in the cache's list, equal hashes are enough unless
    // this is a mini client, which checks the file in any case.
    if (listed && cached != m_DPathABFileHashDic.end()) {
      if (!mini && cached->second == manifest->GetAssetBundleHash(name)) continue;
      download = !CheckABFileExistAndMD5(name, mini, false, true);
    } else {
      // A bundle missing from the folder or from the list is always downloaded by a mini client;
      // otherwise it is downloaded only if the file check fails.
      download = mini || !CheckABFileExistAndMD5(name, true, false, false);
    }
    if (!download) continue;
    m_PatchABFileDiffList.push_back(name);
    if (auto size = m_ABNameAndFileSizeList.find(name); size != m_ABNameAndFileSizeList.end())
      NeedDownloadSize += size->second;
  }
}

// Redirects the patched bundles to the cache and takes them off the package's list, so that
// CheckCanLoadFromSPath no longer accepts the old copy. The diff list is emptied, so a second call
// does nothing.
void ResourceUpdateModule::SetPatchFileListToDPath() {
  if (m_PatchABFileDiffList.empty()) return;
  for (const std::string& name : m_PatchABFileDiffList) {
    if (!CheckCanLoadFromDPath(name)) m_LoadFromDPathABFileList.push_back(name);
    std::erase(m_LoadFromSPathABFileList, name);
  }
  m_PatchABFileDiffList.clear();
}

// True with an empty name means there was nothing to save, because there is no module or the
// server has no newer version. Only a failed write returns false.
bool ResourceUpdateModule::SaveNetAssetBundleManifestToCache(const std::vector<uint8_t>& bytes, std::string& name) {
  name.clear();
  ResourceUpdateModule* m = GetInst();
  if (!m || (m->m_ClientVersionType != ClientVersionNewType::ServerNew_DPath &&
             m->m_ClientVersionType != ClientVersionNewType::ServerNew_SPath))
    return true;
  // The new manifest waits under the suffixed name, and the current one stays usable until the
  // commit.
  std::string file = m_PlatformName + DeliveryConst::kNewSuffix;
  if (!SaveBytesToFile(file, bytes, engine::FileSync::Deferred)) return false;
  name = file;
  m_NeedRefreshDPathBundleManifestFile = true;
  return true;
}

// Prepares the commit without blocking: it waits for the saved files, queues the mark, then waits
// for the mark. If a step fails, commitMarkOnDisk stays false and
// RefreshDPathManifestFileAndClientJson does the same work synchronously.
engine::Routine ResourceUpdateModule::WriteCommitMark() {
  if (!m_NeedRefreshDPathBundleManifestFile || commitMarkOnDisk()) co_return;
  // The mark reaches the disk after everything it covers, and before any of it is renamed.
  auto ok = std::make_shared<bool>(false);
  co_await WaitForSavedFiles(ok);
  static const std::string kMark = "commit\n";
  if (!*ok || !WriteCacheFile(kCommitMark, kMark.data(), kMark.size(), engine::FileSync::Deferred)) co_return;
  // The write above is deferred, so the mark can be relied on only after this second wait.
  co_await WaitForSavedFiles(ok);
  if (!*ok) co_return;
  engine::Log("[RefreshDPathManifestFileAndClientJson]commit mark written");
  commitMarkOnDisk() = true;
}

bool ResourceUpdateModule::RefreshDPathManifestFileAndClientJson() {
  if (!m_NeedRefreshDPathBundleManifestFile) return true;
  // Without WriteCommitMark before it, the waiting files (each written whole, the downloads with them) are
  // put on disk here, and the mark after them: it makes the pair one step.
  if (!commitMarkOnDisk()) {
    // The files must be on disk before the mark, since the mark promises that they are whole. On
    // failure the refresh flag stays raised and the call can be repeated.
    if (!SyncSavedFiles() || !Files::WriteText(inCache(kCommitMark), "commit\n")) {
      engine::LogError("[RefreshDPathManifestFileAndClientJson]cannot write the commit mark");
      return false;
    }
    engine::Log("[RefreshDPathManifestFileAndClientJson]commit mark written");
  }
  commitMarkOnDisk() = false;
  // Without a Storage there is no sync thread to hand the folder to, so each rename is synced on
  // the spot.
  bool ok = finishCommit(engine::Storage::Current() == nullptr);
  // Lowered even if the commit failed: after a failed move the mark is still on disk, and
  // FinishInterruptedCommit can complete the work.
  m_NeedRefreshDPathBundleManifestFile = false;
  if (ok) engine::Log("[RefreshDPathManifestFileAndClientJson]committed the new manifest and client.json");
  return ok;
}

void ResourceUpdateModule::FinishInterruptedCommit() {
  // Without the mark, any waiting files may be incomplete, so they are left where they are.
  if (!exists(inCache(kCommitMark))) return;
  engine::LogWarning("[FinishInterruptedCommit]finishing a commit cut short");
  if (!finishCommit(true)) engine::LogError("[FinishInterruptedCommit]the commit could not be finished");
}

// Kept in memory only, until SaveMeasuredFilesVerify writes it out; measuring a file again
// replaces the earlier entry.
void ResourceUpdateModule::NoteMeasuredFile(const std::string& name, int64_t size, const std::string& digest) {
  measured()[name] = Measured{size, digest};
}

// Drops only the measurement in memory; a line already in the verify list stays there.
void ResourceUpdateModule::ForgetMeasuredFile(const std::string& name) { measured().erase(name); }

// Merges the measurements into the verify list. With "a|1|x" and "b|2|y" on file and a measured as
// size 3 with digest z, the result is "a|3|z" followed by "b|2|y". A list that cannot be read is
// treated as empty.
bool ResourceUpdateModule::SaveMeasuredFilesVerify() {
  // A claim may only name files that are on disk (callers in routines wait for them first).
  if (!SyncSavedFiles()) return false;
  // Lines kept in their order; a measured file's line is replaced, new ones follow.
  std::vector<std::string> order;
  std::map<std::string, std::string> lines;
  for (const std::string& raw :
       SplitText(Files::ReadText(inCache(DeliveryConst::kFilesVerifyTxt)).value_or(""), '\n')) {
    std::string line = TrimRight(raw);
    if (line.empty()) continue;
    // A line without a separator is taken as a name in full.
    std::string name = line.substr(0, line.find('|'));
    // If a name occurs twice, it keeps its first position but takes the content of its last line.
    if (!lines.count(name)) order.push_back(name);
    lines[name] = line;
  }
  for (const auto& [name, m] : measured()) {
    if (!lines.count(name)) order.push_back(name);
    lines[name] = name + "|" + std::to_string(m.size) + "|" + m.digest;
  }
  std::string text;
  for (const std::string& name : order) text += lines[name] + "\n";
  if (WriteCacheFile(DeliveryConst::kFilesVerifyTxt, text.data(), text.size(), engine::FileSync::Deferred)) return true;
  engine::LogError("[SaveMeasuredFilesVerify]cannot write {}", inCache(DeliveryConst::kFilesVerifyTxt));
  return false;
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  // These values outlive any single module object, so a new run would otherwise inherit old
  // measurements and a commit mark that is no longer valid.
  measured().clear();
  commitMarkOnDisk() = false;
  ResourceUpdateModule::m_NeedRefreshDPathBundleManifestFile = false;
});
}  // namespace
