/*
 * Decides whether resources are read from the installed package or from the local cache, loads the
 * client configuration and manifest of the chosen side, and writes files into the cache. The
 * choice rests on DataLoadMode, taken from the zip info text, and on m_ClientVersionType, set when
 * the configurations are compared. ReadPlaceOf combines both with the read lists into one place
 * per bundle name, which GetDataReadPath and the mounted bundle sources share. Cache writes go
 * through WriteCacheFile, whose deferred saves share one record of sync tickets that holds verify
 * lines back until their files are on disk.
 */
#include "delivery/update/ResourceUpdateModule.h"

#include "delivery/BundleLoadManager.h"
#include "delivery/DeliveryConst.h"
#include "delivery/bundles/AssetBundleModule.h"
#include "delivery/config/Client.h"
#include "delivery/config/NoticeConfig.h"
#include "delivery/launch/UI_ResUpdate_Panel_Update.h"
#include "delivery/update/detail/ListText.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/storage/DiskSync.h"
#include "engine/storage/Files.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/Storage.h"
#include "frame/PanelManager.h"
#include "services/StringConst.h"
#include "services/FTPTool.h"
#include "services/ZipHelper.h"
#include "ui/UI_MessageBox_Manager.h"

#include <filesystem>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;
using engine::Files;

// Null while no storage is current, so callers must test the result before use.
engine::Preferences* prefs() {
  engine::Storage* storage = engine::Storage::Current();
  return storage ? &storage->Prefs() : nullptr;
}

// Built anew at each call, so a changed m_PlatformName takes effect at once. There is no "/" at
// the end; callers add it.
std::string cacheFolder() { return ResourceUpdateModule::DPath_Url() + ResourceUpdateModule::m_PlatformName; }

using list_text::ParseInt;
using list_text::SplitText;
using list_text::TrimRight;

// Compares the first `num` "."-separated parts as integers; throws for a part that is no integer.
int versionCompare(const std::string& v1, const std::string& v2, int num) {
  std::vector<std::string> a = SplitText(v1, '.'), b = SplitText(v2, '.');
  for (int i = 0; i < num; ++i) {
    // When a version runs out of parts before `num`, the shorter one is the older: 1.2 against
    // 1.2.0 gives -1. With equal lengths the parts seen so far were equal, so the result is 0.
    if (i >= static_cast<int>(a.size()) || i >= static_cast<int>(b.size()))
      return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
    auto x = ParseInt(a[i]), y = ParseInt(b[i]);
    if (!x || !y) throw std::invalid_argument("version part is no integer: " + v1 + " / " + v2);
    // Parts compare as numbers, not as text: 1.2.9 against 1.2.10 gives -1, since 9 is less than
    // 10.
    if (*x != *y) return *x > *y ? 1 : -1;
  }
  return 0;
}

// Hands one configuration to the three places that keep parts of it. They are set together so that
// the server address, the key material and the FTP login come from the same client.json.
void setClientConfig(const ClientConfig& c) {
  Client::SetClientVersionAndFileServerUrl(c.Version, c.FileServerUrl, c.AnalyticsAppID, c.Sdkid, c.GameID,
                                           c.LoadingGroupID, c.LogoID);
  Client::NetKey = c.NetKey;
  ZipHelper::SetKeyMaterial(c.DesKey, c.DesIV);
  FTPTool::SetUsrPwd(c.FtpUser, c.FtpPassword);
}

// The tips box of a package without a readable client configuration (logged too): a tap of its background
// closes it.
void showTips(const std::string& text) {
  engine::LogError(text);
  UI_MessageBox_Manager::GetInst()->ShowMessageBox_Tips(text, [] {
    // The tap comes in a later frame, when the box manager may already be gone, so its existence
    // is asked first.
    if (UI_MessageBox_Manager::IsExist()) UI_MessageBox_Manager::GetInst()->CloseUI();
  });
}

bool contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Opens the bundle, copies the text out, unloads the bundle and only then parses. A bundle without
// the asset is logged and its text stays empty; the parser's answer to that empty text is then the
// result.
bool readClientJsonFromBundleFile(const std::string& path, bool unloadObjects, ClientConfig& out) {
  auto bundle = ResourceUpdateModule::LoadAbFromPath(path);
  if (!bundle) return false;
  std::string text;
  if (!ResourceUpdateModule::ReadClientJsonFromABFile_String(*bundle, text))
    engine::LogError("ReadClientJsonFromABFile_String Error 2");
  bundle->Unload(unloadObjects);
  return ResourceUpdateModule::ParseClientConfigFile(text, out);
}

}  // namespace

ResourceUpdateModule::DataLoadModeEnum ResourceUpdateModule::DataLoadMode = DataLoadModeEnum::None;
std::string ResourceUpdateModule::m_PlatformName = DeliveryConst::kPlatformName;
bool ResourceUpdateModule::IsIOSSPMode = false;
const std::string ResourceUpdateModule::m_ClientJsonName = DeliveryConst::kClientJsonAsset;
// Brings its own leading "/", so it is appended straight to a folder path that has none at its
// end.
const std::string ResourceUpdateModule::m_sClientVersionABName = std::string("/") + DeliveryConst::kClientConfigBundle;
std::map<std::string, std::string> ResourceUpdateModule::m_ABNameAndMD5List;
std::map<std::string, std::string> ResourceUpdateModule::m_ABNameAndMD5List_Verify;
engine::Ref<ResourceUpdateModule> ResourceUpdateModule::m_Instance;

ResourceUpdateModule* ResourceUpdateModule::GetInst() { return m_Instance.Get(); }

// Ends with "/", unlike DPath_Url. Without a storage it is "./", the working directory.
std::string ResourceUpdateModule::SPath_Url() {
  engine::Storage* storage = engine::Storage::Current();
  return (storage ? storage->StreamingAssetsPath() : std::string(".")) + "/";
}

std::string ResourceUpdateModule::DPath_Url() {
  engine::Storage* storage = engine::Storage::Current();
  std::string data = storage ? storage->PersistentDataPath() : std::string(".");
  return data + "/" + DeliveryConst::kAppName + "/" + DeliveryConst::kCacheFolder;
}

std::string ResourceUpdateModule::DPath_Url_WithPlatformName() { return cacheFolder(); }
std::string ResourceUpdateModule::DPath_Url_WithPlatformNameWithBackSlant() { return cacheFolder() + "/"; }

// --- bundle mode, version code, first run

bool ResourceUpdateModule::CheckIsSPathAB() {
  // Package files are plain files here; the Android rule reads the zip count.
  std::string zipInfo = SPath_Url() + m_PlatformName + "/" + DeliveryConst::kZipInfoTxt;
  // A missing zip info file leaves bundleMode false, which means zip mode.
  auto text = Files::ReadText(zipInfo);
  bool bundleMode = false;
  if (text) {
    // Only the first line counts. Without a line break, find gives npos and substr takes the whole
    // text.
    std::string first = TrimRight(text->substr(0, text->find('\n')));
    auto count = ParseInt(first);
    if (!count) engine::LogError("Read zipInfoFile Error 0");
    // A first line of "0" means bundle mode and "12" means zip mode. A line that is no number is
    // logged and counts as 0, so it also gives bundle mode.
    bundleMode = count.value_or(0) == 0;
  }
  if (!bundleMode) {
    DataLoadMode = DataLoadModeEnum::ZipMode;
    return false;
  }
  LoadSPathABManifestFile();
  // Set whether or not the manifest could be loaded; GetMainBundleManifest logs a missing one
  // later. The step below needs m_ClientVersionType, so ReadLocalVersinFile has to run before this
  // method for the verify list to be started here.
  DataLoadMode = DataLoadModeEnum::SPathABMode;
  // The package's files.txt says nothing about the cache's files: the verify list starts with what was
  // measured, not with a copy of it.
  if (m_ClientVersionType == ClientVersionNewType::SPathNew &&
      !Files::Exists(cacheFolder() + "/" + DeliveryConst::kFilesVerifyTxt))
    SaveMeasuredFilesVerify();
  return true;
}

void ResourceUpdateModule::CheckLocalBundleVersion() {
  engine::Engine* engine = engine::Engine::Current();
  m_NowVersionCodeOrBuildNumber = std::to_string(engine ? engine->App().versionCode : 0);
  engine::Preferences* p = prefs();
  std::string saved = p ? p->GetString(DeliveryConst::kPrefVersionCode) : std::string();
  // With no saved code the text is empty and differs even from "0", so a first start wipes too.
  // The new code is not saved here: until SaveVersionCode runs, the next start wipes the cache
  // again.
  if (saved != m_NowVersionCodeOrBuildNumber) DeleteLocalCache();
}

// Writes the code that CheckLocalBundleVersion took; called before it, this would save an empty
// text.
void ResourceUpdateModule::SaveVersionCode() {
  if (engine::Preferences* p = prefs()) {
    p->SetString(DeliveryConst::kPrefVersionCode, m_NowVersionCodeOrBuildNumber);
    p->Save();
  }
}

// Goes through the signs of an unfinished or outdated unzip, cheapest first.
// CheckLocalBundleVersion must have taken the current code before, or the comparison at the end
// fails and the cache is wiped.
bool ResourceUpdateModule::CheckIsFirstRun() {
  std::string folder = cacheFolder();
  if (!Files::Exists(folder + "/" + DeliveryConst::kFilesVerifyTxt)) return true;
  // An archive still lying in the cache folder counts as an unzip that did not finish. This return
  // and the one above leave the cache as it is; only a differing version code wipes it.
  for (const std::string& file : Files::ListFiles(folder))
    if (fs::path(file).extension() == ".zip") return true;
  engine::Preferences* p = prefs();
  if (!p || !p->HasKey(DeliveryConst::kPrefVersionCode)) return true;
  if (p->GetString(DeliveryConst::kPrefVersionCode) == m_NowVersionCodeOrBuildNumber) return false;
  DeleteLocalCache();
  return true;
}

bool ResourceUpdateModule::IsMiniClient() const {
  engine::Preferences* p = prefs();
  return p && p->GetInt(DeliveryConst::kPrefMiniClient) > 0;
}

void ResourceUpdateModule::SetIsMiniClient(bool value) {
  engine::Preferences* p = prefs();
  if (!p) return;
  // False removes the key instead of storing 0, which is the same state that DeleteLocalCache
  // leaves.
  if (value) p->SetInt(DeliveryConst::kPrefMiniClient, 1);
  else p->DeleteKey(DeliveryConst::kPrefMiniClient);
  p->Save();
}

void ResourceUpdateModule::DeleteLocalCache() {
  // Only the files directly in the cache folder go; a failing deletion is ignored.
  for (const std::string& file : Files::ListFiles(cacheFolder())) Files::Delete(file);
  // The saved version code goes together with the files. If it stayed, a later start could take
  // the emptied cache for one that belongs to this app version.
  if (engine::Preferences* p = prefs()) {
    p->DeleteKey(DeliveryConst::kPrefVersionCode);
    p->DeleteKey(DeliveryConst::kPrefMiniClient);
    p->DeleteKey(DeliveryConst::kPrefDecryptFinish);
    p->Save();
  }
  NoticeConfig::ClearNoticeVersion();
}

// --- client configuration copies

bool ResourceUpdateModule::ParseClientConfigFile(const std::string& text, ClientConfig& out) {
  auto config = ReadClientJson(text, DeliveryConst::kClientCode);
  if (!config) return false;
  // Written only on success, so a caller's configuration keeps its old values when the text gives
  // none.
  out = *config;
  return true;
}

bool ResourceUpdateModule::LoadVersionFileFromLocalABFile(ClientConfig& out) {
  return readClientJsonFromBundleFile(SPath_Url() + m_PlatformName + m_sClientVersionABName, false, out);
}

bool ResourceUpdateModule::LoadVersionFileFromCacheABFile(ClientConfig& out) {
  return readClientJsonFromBundleFile(cacheFolder() + m_sClientVersionABName, true, out);
}

bool ResourceUpdateModule::LoadVersionFileFromCacheJsonFile(ClientConfig& out) {
  std::string folder = cacheFolder();
  // A missing folder holds no copy, so the answer is false; it is created on the way for the
  // writes that follow.
  if (!Files::IsDirectory(folder)) {
    Files::CreateDirectories(folder);
    return false;
  }
  auto text = Files::ReadText(folder + "/" + DeliveryConst::kClientJsonFile);
  return text && ParseClientConfigFile(*text, out);
}

bool ResourceUpdateModule::ReadClientJsonFromABFile(engine::AssetBundle& bundle, std::vector<uint8_t>& bytes) {
  auto* asset = bundle.LoadAsset<engine::TextAsset>(m_ClientJsonName);
  if (!asset) return false;
  bytes = asset->bytes();
  return true;
}

bool ResourceUpdateModule::ReadClientJsonFromABFile_String(engine::AssetBundle& bundle, std::string& text) {
  auto* asset = bundle.LoadAsset<engine::TextAsset>(m_ClientJsonName);
  if (!asset) return false;
  text = asset->text();
  return true;
}

std::shared_ptr<engine::AssetBundle> ResourceUpdateModule::LoadAbFromPath(const std::string& path) {
  return engine::AssetBundle::LoadFromFile(path);
}

// Both checks of a cache copy: the file list matches its digest and the manifest bundle matches the list.
static bool cacheListsCheckOut(ResourceUpdateModule& m) {
  // The order matters: the first call sets the flag tested next, and ReadFileTxt with an empty
  // text loads the cached list into the maps that the manifest check compares with. A failed
  // digest ends the check before the list is parsed.
  m.TryCheckFileTxt();
  if (!m.CheckFileTxtMD5Ok()) return false;
  m.ReadFileTxt("");
  return ResourceUpdateModule::CheckAssetBundleManifestFileMD5(false);
}

void ResourceUpdateModule::ReadLocalVersinFile() {
  Files::CreateDirectories(cacheFolder());
  // Must come before any cache file is read. After a commit cut short, client.json and the
  // manifest could otherwise be of different versions.
  FinishInterruptedCommit();
  ClientConfig package;
  // Without the package's configuration nothing is chosen: the version type stays as it was and
  // the cache copy is not tried.
  if (!LoadVersionFileFromLocalABFile(package)) {
    showTips("<color=red>SPath lua_config_client.orvo3d can't find</color>");
    return;
  }
  ClientConfig cache;
  if (LoadVersionFileFromCacheJsonFile(cache)) {
    bool notNewer = false;
    try {
      // Three parts are compared, so package 1.2.3 accepts cache 1.2.3.7. Package 1.3.0 against
      // cache 1.2.9 gives 1, and the package is taken. A part that is no number throws, notNewer
      // stays false and the package is taken as well.
      notNewer = versionCompare(package.Version, cache.Version, 3) <= 0;
    } catch (const std::exception& e) {
      engine::LogError("[ReadLocalVersinFile]{}", e.what());
    }
    // The version is tested first, so the file lists are not read for a cache that is older than
    // the package.
    if (notNewer && cacheListsCheckOut(*this)) {
      setClientConfig(cache);
      m_ClientVersionType = ClientVersionNewType::DPathNew;
    }
  }
  // Still None means the cache was not accepted above, so the package becomes the source. A type
  // set before this call is kept.
  if (m_ClientVersionType == ClientVersionNewType::None) {
    m_ClientVersionType = ClientVersionNewType::SPathNew;
    setClientConfig(package);
  }
}

// Unlike the start-up choice this does not compare versions with the package. When the copy or its
// lists fail, the configuration and version type in use stay unchanged.
void ResourceUpdateModule::ReadDPathVersinFile() {
  FinishInterruptedCommit();
  ClientConfig cache;
  if (LoadVersionFileFromCacheABFile(cache) && cacheListsCheckOut(*this)) {
    setClientConfig(cache);
    m_ClientVersionType = ClientVersionNewType::DPathNew;
  }
}

// Applies the package's configuration but leaves m_ClientVersionType alone.
void ResourceUpdateModule::ReadSPathVersinFile() {
  ClientConfig package;
  if (LoadVersionFileFromLocalABFile(package)) setClientConfig(package);
  else showTips("<color=red>SPath lua_config_client can't find</color>");
}

// --- manifests

std::shared_ptr<engine::AssetBundleManifest> ResourceUpdateModule::LoadLocalBundleManifestFile(
    const std::string& path) {
  auto bundle = LoadAbFromPath(path);
  if (!bundle) return nullptr;
  auto* manifest = bundle->LoadAsset<engine::AssetBundleManifest>(engine::AssetBundleManifest::kAssetName);
  if (!manifest) {
    engine::LogError("Read local AssetBundleManifest Fail!,{0}", path);
    // The failure path unloads too, so the bundle file is not kept open for a manifest that could
    // not be read.
    bundle->Unload(true);
    return nullptr;
  }
  // The manifest outlives its bundle file: keep our own copy of its entries.
  auto kept = std::make_shared<engine::AssetBundleManifest>(manifest->Entries());
  bundle->Unload(true);
  return kept;
}

static void fillHashes(const engine::AssetBundleManifest& m, std::map<std::string, engine::Hash128>& dic) {
  // Cleared first, so bundles that the new manifest no longer names do not keep an old hash.
  dic.clear();
  for (const std::string& name : m.GetAllAssetBundles()) dic[name] = m.GetAssetBundleHash(name);
}

bool ResourceUpdateModule::LoadSPathABManifestFile() {
  // The manifest bundle carries the platform's name inside the platform's folder, hence the name
  // twice. On failure the manifest becomes null while the hash map keeps its earlier entries, so
  // test the manifest and not the map.
  m_SPathABManifest = LoadLocalBundleManifestFile(SPath_Url() + m_PlatformName + "/" + m_PlatformName);
  if (!m_SPathABManifest) return false;
  fillHashes(*m_SPathABManifest, m_SPathABFileHashDic);
  return true;
}

bool ResourceUpdateModule::LoadDPathABManifestFile() {
  std::string path = cacheFolder() + "/" + m_PlatformName;
  m_DPathABManifest = LoadLocalBundleManifestFile(path);
  if (!m_DPathABManifest) {
    engine::LogError("DPath LocalManifestFile[{0}] can't find:", path);
    return false;
  }
  fillHashes(*m_DPathABManifest, m_DPathABFileHashDic);
  return true;
}

void ResourceUpdateModule::LoadLocalBundleManifestFile() {
  if (m_ClientVersionType == ClientVersionNewType::DPathNew) LoadDPathABManifestFile();
}

// Null has two meanings: a manifest that should be here but did not load, which is logged, or a
// state that has no local one, such as ServerNew_DPath or zip mode with SPathNew, which ends at
// the last return without a log.
std::shared_ptr<engine::AssetBundleManifest> ResourceUpdateModule::GetMainBundleManifest() {
  if (DataLoadMode == DataLoadModeEnum::SPathABMode && m_ClientVersionType == ClientVersionNewType::SPathNew) {
    if (!m_SPathABManifest) engine::LogError("SPathNew Set AssetBundleManifestObject Error:SPathABManifest == null");
    return m_SPathABManifest;
  }
  if (m_ClientVersionType == ClientVersionNewType::DPathNew) {
    if (!m_DPathABManifest) engine::LogError("DPathNew Set AssetBundleManifestObject Error:DPathABManifest == null");
    return m_DPathABManifest;
  }
  return nullptr;
}

// --- the cache writer and the read root

namespace {

// A verify line held back until the file it vouches for is on disk: the ticket of that file's save.
struct WaitingLine {
  // 0 means that no deferred save is pending for the name, so the line need not wait.
  uint64_t ticket;
  std::string name;
  std::string text;
};

// The sync thread's tickets of the deferred saves: the latest one, and the last one known to be on disk.
struct DeferredSaves {
  engine::DiskSync* sync = nullptr;  // whose tickets these are
  // The saves after `synced` up to and including `last` are the ones not yet known to be on disk;
  // equal values mean nothing is outstanding.
  uint64_t last = 0;
  uint64_t synced = 0;
  std::map<std::string, uint64_t> saved;  // each name's latest deferred save
  std::vector<WaitingLine> lines;         // in the order they were added
};
DeferredSaves& deferredSaves() {
  static DeferredSaves saves;
  return saves;
}

// Appends the waiting verify lines whose files are on disk now, in their order. A line whose file the disk
// refused to sync, or whose sync thread is gone, vouches for nothing and is dropped.
void appendLinesOnDisk() {
  DeferredSaves& saves = deferredSaves();
  engine::Storage* storage = engine::Storage::Current();
  // Tickets have a meaning only for the sync thread that gave them, so they are compared only
  // while that same thread belongs to the current storage.
  const bool ours = storage && saves.sync == &storage->Sync();
  std::string text;
  size_t done = 0;
  for (; done < saves.lines.size(); ++done) {
    const WaitingLine& line = saves.lines[done];
    if (line.ticket == 0) {
      text += line.text;
      continue;
    }
    if (!ours) continue;
    engine::DiskSync& sync = storage->Sync();
    // Stops at the first line still waiting, which keeps the order. With tickets 0, 5, 7, 0 and
    // only 5 done, the first two lines are written, and the last stays behind 7 although it waits
    // for nothing.
    if (!sync.IsDone(line.ticket)) break;
    // The range from ticket - 1 to ticket asks about this one save alone.
    if (sync.Failed(line.ticket - 1, line.ticket))
      engine::LogError("[AddToFileTxtVerify]{} is not on disk: no verify line", line.name);
    else text += line.text;
  }
  // Removes what the loop passed, written and dropped lines alike. This happens before the append,
  // so a failed append is logged and not tried again; those files are then simply not vouched for.
  saves.lines.erase(saves.lines.begin(), saves.lines.begin() + static_cast<std::ptrdiff_t>(done));
  const std::string list = cacheFolder() + "/" + DeliveryConst::kFilesVerifyTxt;
  if (!text.empty() && !engine::Files::AppendText(list, text))
    engine::LogError("[AddToFileTxtVerify]cannot append to {}", list);
}

// Whether the deferred saves are on disk: true, false (logged) when the disk refused one, or nothing yet.
std::optional<bool> savedFilesOnDisk(bool wait) {
  DeferredSaves& saves = deferredSaves();
  engine::Storage* storage = engine::Storage::Current();
  // Nothing is outstanding here, but lines may still wait in the queue, so they are flushed before
  // the answer.
  if (!storage || saves.sync != &storage->Sync() || saves.last <= saves.synced) {
    appendLinesOnDisk();
    return true;
  }
  engine::DiskSync& sync = storage->Sync();
  if (wait) sync.Wait(saves.last);
  // The latest ticket stands for the earlier ones: with synced 3 and last 8, one question covers 4
  // to 8. Empty tells a polling caller to ask again.
  if (!sync.IsDone(saves.last)) return std::nullopt;
  appendLinesOnDisk();
  // A refused sync stays in the range: nothing claims or commits those files in this run.
  if (sync.Failed(saves.synced, saves.last)) {
    engine::LogError("[SyncSavedFiles]cannot sync the files saved in {}", cacheFolder());
    return false;
  }
  // Moves forward only after a clean sync, so the next call asks just about newer saves.
  saves.synced = saves.last;
  return true;
}

}  // namespace

// Relies on IsDone being true once Wait has returned, because an empty optional must not be
// dereferenced.
bool ResourceUpdateModule::SyncSavedFiles() { return *savedFilesOnDisk(true); }

// Each frame asks about the latest ticket of that moment, so files saved during the wait prolong
// it. `ok` is written once, at the end, and the shared pointer keeps it alive across the frames.
engine::Routine ResourceUpdateModule::WaitForSavedFiles(std::shared_ptr<bool> ok) {
  std::optional<bool> done;
  while (!(done = savedFilesOnDisk(false))) co_await engine::NextFrame();
  *ok = *done;
}

void ResourceUpdateModule::AppendVerifyLineOnceOnDisk(const std::string& name, std::string line) {
  DeferredSaves& saves = deferredSaves();
  auto saved = saves.saved.find(name);
  // Even a line with ticket 0 goes through the queue, so it cannot overtake an earlier line that
  // still waits. Since a later line of a name wins when the list is read, that order decides which
  // digest counts.
  saves.lines.push_back({saved == saves.saved.end() ? 0 : saved->second, name, std::move(line)});
  appendLinesOnDisk();
}

void ResourceUpdateModule::DropWaitingVerifyLines(const std::set<std::string>& names) {
  std::erase_if(deferredSaves().lines, [&](const WaitingLine& line) { return names.count(line.name) > 0; });
}

bool ResourceUpdateModule::SaveBytesToFile(const std::string& name, const std::vector<uint8_t>& bytes,
                                           engine::FileSync sync) {
  // Tested before anything else, so a refused name touches neither the verify list nor the disk.
  if (!engine::IsSafeRelativeName(name)) {
    engine::LogError("[SaveBytesToFile]refused a name outside the cache: {}", name);
    return false;
  }
  // The old bytes' verify line must not outlive them; the list itself is rewritten whole instead.
  if (name != DeliveryConst::kFilesVerifyTxt && !DropFromFileTxtVerify({name})) {
    engine::LogError("[SaveBytesToFile]kept {}: its verify line could not be dropped", name);
    return false;
  }
  engine::Engine* engine = engine::Engine::Current();
  // Noted before the write, so the time is recorded even when the write fails; without an engine
  // it is 0.
  BundleLoadManager::SetABNameAndDownLoadTime(name, engine ? engine->Time().realtimeSinceStartup : 0);
  if (!WriteCacheFile(name, bytes.data(), bytes.size(), sync)) return false;
  engine::Log("[SaveBytesToFile]saved {} ({} bytes)", name, bytes.size());
  return true;
}

bool ResourceUpdateModule::WriteCacheFile(const std::string& name, const void* data, size_t size,
                                          engine::FileSync sync) {
  // Atomic, so an interrupted write never leaves a truncated bundle or list that later reads as present.
  const std::string path = (fs::path(cacheFolder()) / name).string();
  engine::Storage* storage = engine::Storage::Current();
  if (!storage) sync = engine::FileSync::Durable;  // no sync thread to hand the disk's part to
  if (!engine::Files::WriteBytes(path, data, size, sync)) {
    engine::LogError("[SaveBytesToFile]cannot write {}", path);
    return false;
  }
  DeferredSaves& saves = deferredSaves();
  if (sync == engine::FileSync::Deferred) {
    engine::DiskSync& disk = storage->Sync();
    // A different sync thread starts a fresh record. Both counters begin at its latest ticket, so
    // nothing counts as outstanding, and lines that waited for the former thread are discarded.
    if (saves.sync != &disk) saves = {&disk, disk.LastTicket(), disk.LastTicket(), {}, {}};
    // Queued after the write, so the sync covers the new bytes. The ticket becomes both the name's
    // latest and the overall latest.
    saves.saved[name] = saves.last = disk.Queue(path);
  } else {
    // A durable write is already on disk. Without this, a verify line of the name would wait for
    // the ticket of an older deferred save.
    saves.saved.erase(name);
  }
  return true;
}

ResourceUpdateModule::ReadPlace ResourceUpdateModule::ReadPlaceOf(const std::string& name) const {
  if (DataLoadMode == DataLoadModeEnum::ZipMode) return ReadPlace::Cache;
  // The manifest's own bundle is placed by version type, before the test for a loaded manifest
  // below; otherwise the manifest could not be located until it was already loaded.
  if (name == m_PlatformName || name == m_PlatformName + DeliveryConst::kNewSuffix) {
    bool cache = m_ClientVersionType == ClientVersionNewType::DPathNew ||
                 m_ClientVersionType == ClientVersionNewType::ServerNew_SPath ||
                 m_ClientVersionType == ClientVersionNewType::ServerNew_DPath;
    return cache ? ReadPlace::Cache : ReadPlace::Package;
  }
  AssetBundleModule* loader = AssetBundleModule::GetInst();
  if (loader && !loader->AssetBundleManifestObject()) return ReadPlace::None;
  // The package wins when a name is in both lists, and a name in neither list is also read from
  // the package. Only a name found solely in the cache list goes to the cache.
  if (!contains(m_LoadFromSPathABFileList, name) && contains(m_LoadFromDPathABFileList, name)) return ReadPlace::Cache;
  return ReadPlace::Package;
}

std::string ResourceUpdateModule::GetDataReadPath(const std::string& name) {
  switch (ReadPlaceOf(name)) {
    case ReadPlace::Cache:
      return DPath_Url();
    case ReadPlace::Package:
      return SPath_Url();
    case ReadPlace::None:
      break;
  }
  engine::LogError("[AssetBundleLoad]not load manifest:" + name);
  return "";
}

void ResourceUpdateModule::MountBundleSources(engine::BundleSources& sources) {
  auto servedFrom = [](ReadPlace place) {
    return [place](const std::string& name) {
      // Looked up at each request instead of captured, so the mounts stay usable after the module
      // is destroyed. The folder paths, in contrast, are fixed at mounting, so m_PlatformName must
      // be set before.
      ResourceUpdateModule* update = GetInst();
      return update ? update->ReadPlaceOf(name) == place : place == ReadPlace::Package;
    };
  };
  sources.Mount(
      std::make_shared<engine::BundleFolder>("cache", DPath_Url() + m_PlatformName, servedFrom(ReadPlace::Cache)));
  sources.Mount(
      std::make_shared<engine::BundleFolder>("package", SPath_Url() + m_PlatformName, servedFrom(ReadPlace::Package)));
}

void ResourceUpdateModule::PreloadLocalManifest() {
  if (DataLoadMode == DataLoadModeEnum::ZipMode) {
    // On a first run the cache has not been filled by the unzip yet, so there is no configuration
    // or manifest to preload.
    if (CheckIsFirstRun()) return;
    // Runs before the manifest is loaded because it also finishes an interrupted commit, which may
    // replace that manifest.
    ReadDPathVersinFile();
    LoadDPathABManifestFile();
  } else if (DataLoadMode == DataLoadModeEnum::SPathABMode && m_ClientVersionType == ClientVersionNewType::DPathNew) {
    LoadDPathABManifestFile();
  }
}

// --- the update screen

void ResourceUpdateModule::ShowUpdate() {
  // The callback holds a reference that turns null with the module, not a bare `this`, as the
  // panel may be created after the module has gone.
  engine::Ref<ResourceUpdateModule> self(this);
  PanelManager::CreatePanel(
      UI_ResUpdate_Panel_Update::TemplatePath,
      [self](engine::GameObject* panel) {
        auto* screen = panel->GetComponent<UI_ResUpdate_Panel_Update>();
        if (!screen) screen = panel->AddComponent<UI_ResUpdate_Panel_Update>();
        screen->OnCreate();
        // Set before StartConnectServer, so that state and text changes made while connecting
        // already reach the screen.
        if (ResourceUpdateModule* m = self.Get()) m->m_UI_Ctrl = screen;
        screen->StartConnectServer();
      },
      true);
}

// Null before a screen is opened and again once it is destroyed; the forwarding methods below rely
// on this and then do nothing.
UI_ResUpdate_Panel_Update* ResourceUpdateModule::UICtrl() const { return m_UI_Ctrl.Get(); }

void ResourceUpdateModule::ChangeUIState(UIResUpdateStateEnum state) {
  if (auto* screen = m_UI_Ctrl.Get()) screen->ChangeState(state);
}

void ResourceUpdateModule::SetUIText(const std::string& _sText1, const std::string& _sText2,
                                     const std::string& _sBtnText) {
  if (auto* screen = m_UI_Ctrl.Get()) screen->SetText(_sText1, _sText2, _sBtnText);
}

void ResourceUpdateModule::StartPlayLoadingImage(bool _bIsImmediately) {
  if (auto* screen = m_UI_Ctrl.Get()) screen->StartPlayLoadingImage(_bIsImmediately);
}

void ResourceUpdateModule::PausePlayLoadingImage() {
  if (auto* screen = m_UI_Ctrl.Get()) screen->PausePlayLoadingImage();
}

void ResourceUpdateModule::SetShowJumpButton(bool _bIsShow) {
  if (auto* screen = m_UI_Ctrl.Get()) screen->SetShowJumpButton(_bIsShow);
}

void ResourceUpdateModule::SetLoadingImageState(int type, const std::string& url_1, const std::string& url_2,
                                                float next_show_time) {
  if (auto* screen = m_UI_Ctrl.Get()) screen->SetLoadingImageState(type, url_1, url_2, next_show_time);
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  ResourceUpdateModule::DataLoadMode = ResourceUpdateModule::DataLoadModeEnum::None;
  ResourceUpdateModule::m_PlatformName = DeliveryConst::kPlatformName;
  ResourceUpdateModule::IsIOSSPMode = false;
  ResourceUpdateModule::isFirst = true;
  ResourceUpdateModule::m_ABNameAndMD5List.clear();
  ResourceUpdateModule::m_ABNameAndMD5List_Verify.clear();
  ResourceUpdateModule::m_ABNameAndFileSizeList_Verify.clear();
  // Forgets the sync thread along with its tickets and waiting lines, so the first deferred save
  // of the next run starts a new record.
  deferredSaves() = {};
});
}  // namespace
