/*
 * Brings the bundles up to date before use, in a routine that Initialize spreads over many frames.
 * For a patch, TryDownLoadPatchAB puts names into a shared in-flight list while LateUpdate,
 * running between the routine's steps, takes finished ones out and counts them; Initialize goes on
 * when that count reaches the number listed. The lists and counts are static, but the byte tallies
 * behind the progress bar belong to the component, which must keep updating for a patch to end.
 * The waiting loops up to the end of the patch also watch for a cache reset, which ends the
 * routine early.
 */
#include "delivery/BundleLoadManager.h"

#include "delivery/bundles/AssetBundleModule.h"
#include "delivery/config/Client.h"
#include "delivery/launch/UI_ResUpdate_Panel_Update.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/assets/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/TextFormat.h"
#include "frame/MyComponentCtrl.h"
#include "frame/PanelManager.h"
#include "services/StringConst.h"

#include <memory>

namespace {

constexpr const char* kHolder = "_BundleLoadManager";
using Source = ResourceUpdateModule::ClientVersionNewType;
using Mode = ResourceUpdateModule::DataLoadModeEnum;

std::map<std::string, double>& downloadTimes() {
  static std::map<std::string, double> times;
  return times;
}

float realtimeNow() {
  engine::Engine* engine = engine::Engine::Current();
  return engine ? static_cast<float>(engine->Time().realtimeSinceStartup) : 0.f;
}

std::string launcherText(int id) { return StringConst::GetText(id).value_or(""); }

template <class... As>
std::string format(const std::string& pattern, const As&... args) {
  return engine::FormatTextOf(pattern, args...).value_or(pattern);
}

int64_t listedSize(const std::string& name) {
  ResourceUpdateModule* update = ResourceUpdateModule::GetInst();
  if (!update) return 0;
  const auto& sizes = update->ABNameAndFileSizeList();
  auto it = sizes.find(name);
  return it == sizes.end() ? 0 : it->second;
}

void setState(UIResUpdateStateEnum state) {
  if (ResourceUpdateModule* update = ResourceUpdateModule::GetInst()) update->ChangeUIState(state);
}

void setText(const std::string& first, const std::string& second) {
  if (ResourceUpdateModule* update = ResourceUpdateModule::GetInst()) update->SetUIText(first, second, "");
}

}  // namespace

float BundleLoadManager::LoadedProcess = 0;
bool BundleLoadManager::m_IsBundleInitOk = false;
std::map<std::string, bool> BundleLoadManager::NeedDownLoadPatchAB_Dic;
int32_t BundleLoadManager::m_AllABFileCount = 0;
// Without a value no patch is set up, which tells a suspended TryDownLoadPatchAB to stop; an empty
// vector is a patch with nothing to fetch.
std::optional<std::vector<std::string>> BundleLoadManager::m_patchABPaths;
int32_t BundleLoadManager::m_iDownLoadedPatchABNum = 0;
std::vector<BundleLoadManager::DownLoadingInfo> BundleLoadManager::m_ABDownloading;

BundleLoadManager* BundleLoadManager::GetInst(engine::GameObject* root) {
  if (!engine::Engine::Current()) return nullptr;
  return root ? MyComponentCtrl::Attach<BundleLoadManager>(kHolder, false, root, true, true)
              : MyComponentCtrl::Attach<BundleLoadManager>(kHolder, true, nullptr, true, true);
}

void BundleLoadManager::ABLoadMgrInit(std::function<void()> _InitOK) { StartRoutine(Initialize(std::move(_InitOK))); }

bool BundleLoadManager::Resetting() {
  ResourceUpdateModule* update = ResourceUpdateModule::GetInst();
  return update && update->IsResetting;
}

engine::Routine BundleLoadManager::Initialize(std::function<void()> _InitOK) {
  ResourceUpdateModule* update = ResourceUpdateModule::GetInst();
  const bool mini = update && update->IsMiniClient();
  AssetBundleModule::SetSourceAssetBundleURL(update ? update->Url() : ResourceUpdateModule::SPath_Url());
  const Source source = update ? update->ClientVersionType() : Source::None;
  const bool fromServer = source == Source::ServerNew_SPath || source == Source::ServerNew_DPath;
  if (update && (fromServer || mini)) {
    update->TryDownloadFileTxt(true);
    while (true) {
      // The module is fetched anew after each suspended frame, because a pointer kept across one
      // could outlive its object.
      update = ResourceUpdateModule::GetInst();
      if (!update || update->CheckFileTxtMD5Ok() || update->IsResetting) break;
      co_await engine::NextFrame();
    }
    if (Resetting()) co_return;
  }

  AssetBundleModule::Initialize();
  while (!AssetBundleModule::GetInst() || !AssetBundleModule::GetInst()->AssetBundleManifestObject()) {
    if (Resetting()) co_return;
    co_await engine::NextFrame();
  }

  const bool bundleMode = ResourceUpdateModule::DataLoadMode == Mode::SPathABMode;
  update = ResourceUpdateModule::GetInst();
  if (update && bundleMode) update->CheckLocalPathABFileList();
  co_await engine::NextFrame();

  update = ResourceUpdateModule::GetInst();
  // With the module present, a server source or a mini client patches in any case; otherwise it
  // takes bundle mode and names in CannotFindABFileList. An SPathNew run in bundle mode with an
  // empty list, for example, goes straight to the LoadResource state.
  bool patch = update && (fromServer || (bundleMode && !update->CannotFindABFileList().empty()) || mini);
  if (patch) {
    setState(UIResUpdateStateEnum::ResUpdating);
    update->CheckPatchABFileDiff();
    while (true) {
      update = ResourceUpdateModule::GetInst();
      if (!update || update->IsContinueDownloadABFile() || update->IsResetting) break;
      co_await engine::NextFrame();
    }
    if (Resetting()) co_return;
    // This returns once the last file is requested, not when it has arrived: with 25 files, up to
    // nine may still be in flight. The loop below waits until LateUpdate has counted all 25; an
    // empty patch passes at once, as 0 >= 0.
    co_await TryDownLoadPatchAB();
    while (true) {
      if (Resetting()) {
        setText(launcherText(104), "");
        co_return;
      }
      if (m_iDownLoadedPatchABNum >= m_AllABFileCount) break;
      co_await engine::NextFrame();
    }
    setState(UIResUpdateStateEnum::LoadResource);
    setText(launcherText(205), "");
  } else {
    setState(UIResUpdateStateEnum::LoadResource);
    setText(launcherText(205), "");
  }

  // The verify list may only claim files on disk: their sync runs apart while frames go on.
  auto onDisk = std::make_shared<bool>(false);
  co_await ResourceUpdateModule::WaitForSavedFiles(onDisk);
  update = ResourceUpdateModule::GetInst();
  if (update) {
    if (bundleMode) update->SetPatchFileListToDPath();
    // The verify list takes only digests measured from the files themselves, never a copy of files.txt.
    if (update->ClientVersionType() != Source::SPathNew) ResourceUpdateModule::SaveMeasuredFilesVerify();
    update->SetIsMiniClient(false);
  }
  ResetDownload();

  // The callback and the routine share ownership of the flag, so a late callback still writes to
  // live memory if the routine is gone by then.
  auto preloaded = std::make_shared<bool>(false);
  if (AssetBundleModule* loader = AssetBundleModule::GetInst())
    StartRoutine(loader->PreloadOnStart([preloaded] { *preloaded = true; }));
  while (!*preloaded) co_await engine::NextFrame();
  co_await ResourceUpdateModule::WriteCommitMark();

  // IsBundleInitOk turns true only at the end, so it still reads false inside the callback of a
  // first run.
  if (_InitOK) _InitOK();
  ResourceUpdateModule::RefreshDPathManifestFileAndClientJson();
  // A run on the package's client.json keeps it: a cached one it did not choose belongs to other bundles.
  ClientConfig config;
  update = ResourceUpdateModule::GetInst();
  if ((!update || update->ClientVersionType() != Source::SPathNew) &&
      ResourceUpdateModule::LoadVersionFileFromCacheJsonFile(config))
    Client::SetClientVersionAndFileServerUrl(config.Version, config.FileServerUrl, config.AnalyticsAppID, config.Sdkid,
                                             config.GameID, config.LoadingGroupID, config.LogoID);
  m_IsBundleInitOk = true;
}

// Adds to m_AllABFileCount instead of setting it, so ResetDownload must have run first;
// TryDownLoadPatchAB keeps that order.
void BundleLoadManager::PreDownLoadPatchAB() {
  ResourceUpdateModule* update = ResourceUpdateModule::GetInst();
  m_patchABPaths = update ? update->PatchABFileDiffList() : std::vector<std::string>{};
  for (const std::string& name : *m_patchABPaths) {
    NeedDownLoadPatchAB_Dic[name] = false;
    ++m_AllABFileCount;
  }
}

engine::Routine BundleLoadManager::TryDownLoadPatchAB() {
  ResetDownload();
  PreDownLoadPatchAB();
  // Every file of the patch loses its verify line in one rewrite before the first is replaced (each save
  // would otherwise rewrite the list once more).
  ResourceUpdateModule::DropFromFileTxtVerify(*m_patchABPaths);
  // The loop runs over a copy, since ResetDownload may destroy the shared list while this routine
  // is suspended.
  const std::vector<std::string> paths = *m_patchABPaths;
  for (const std::string& name : paths) {
    if (Resetting() || !m_patchABPaths) co_return;
    AssetBundleModule* loader = AssetBundleModule::GetInst();
    if (!loader) co_return;
    loader->DownLoadAssetBundle(name, nullptr);
    AddToDownloading(name, false, realtimeNow());
    // With ten files listed, the routine sleeps frame by frame until DownloadingUpdate removes
    // one.
    while (m_ABDownloading.size() >= static_cast<size_t>(m_MaxDownloadNum)) {
      co_await engine::NextFrame();
      if (Resetting() || !m_patchABPaths) co_return;
    }
  }
}

void BundleLoadManager::AddToDownloading(const std::string& _sABName, bool _bIsLua, float _fStartTime) {
  m_ABDownloading.push_back(DownLoadingInfo{_sABName, _bIsLua, _fStartTime});
}

// A bundle counts as finished when the loader's IsInDownLoadList is true for it. The first such
// answer sets the flag and raises the count; later calls return at the flag without asking the
// loader, so a name is counted once. An empty name returns true and counts nothing.
bool BundleLoadManager::CheckNeedDownLoadPatchAB(const std::string& _sAssetName) {
  if (_sAssetName.empty()) return true;
  auto it = NeedDownLoadPatchAB_Dic.find(_sAssetName);
  if (it == NeedDownLoadPatchAB_Dic.end()) {
    engine::LogError("CheckNeedDownLoadPatchAB Error: {0} is not exist!", _sAssetName);
    return false;
  }
  if (it->second) return true;
  AssetBundleModule* loader = AssetBundleModule::GetInst();
  if (!loader || !loader->IsInDownLoadList(_sAssetName)) return false;
  it->second = true;
  ++m_iDownLoadedPatchABNum;
  engine::Log(">>>CheckNeedLoadOtherAB {0} Loaded finished!", _sAssetName);
  return true;
}

// m_IsBundleInitOk is left alone, so a start-up that has finished still reads as done during a
// later patch.
void BundleLoadManager::ResetDownload() {
  m_LastUpdateProgressTime = 0;
  allDownloaded_size = 0;
  downloaded_size = 0;
  downloaded_time = 0;
  downloaded_speed = -1;
  lastDownloadAllSize = 0;
  downloading_size = 0;
  m_AllABFileCount = 0;
  m_iDownLoadedPatchABNum = 0;
  LoadedProcess = 0;
  m_patchABPaths.reset();
  m_DownLoadingFileDownLoadingSize.clear();
  m_ABDownloading.clear();
  NeedDownLoadPatchAB_Dic.clear();
}

void BundleLoadManager::LateUpdate() { DownloadingUpdate(); }

// The in-flight list is worked through every frame, so a finished file frees its slot promptly,
// but speed and texts wait for a window of more than one second. During a reset nothing moves, the
// counts included.
void BundleLoadManager::DownloadingUpdate() {
  if (Resetting()) return;
  const float now = realtimeNow();
  const float elapsed = now - m_LastUpdateProgressTime;
  bool report = false;
  if (elapsed > 1.f) {
    m_LastUpdateProgressTime = now;
    report = true;
  }
  int64_t inFlight = 0;
  if (!m_ABDownloading.empty()) {
    canUpdateSpeed = true;
    AssetBundleModule* loader = AssetBundleModule::GetInst();
    // The index moves only past files that stay: erasing entry 2 brings the old entry 3 into its
    // place.
    for (size_t i = 0; i < m_ABDownloading.size();) {
      const DownLoadingInfo info = m_ABDownloading[i];
      const int64_t size = listedSize(info.ABName);
      if (CheckNeedDownLoadPatchAB(info.ABName)) {
        if (ResourceUpdateModule* update = ResourceUpdateModule::GetInst()) update->AddToFileTxtVerify(info.ABName);
        allDownloaded_size += size;
        // A file polled before already has its earlier bytes in downloading_size, so only its
        // entry goes. One that finished before its first poll adds its whole size here, provided a
        // save time was noted.
        if (auto seen = m_DownLoadingFileDownLoadingSize.find(info.ABName);
            seen != m_DownLoadingFileDownLoadingSize.end()) {
          m_DownLoadingFileDownLoadingSize.erase(seen);
        } else if (double saved = GetABDownLoadTime(info.ABName); saved >= 0) {
          downloaded_size += size;
          downloaded_time += static_cast<float>(saved) - info.StartTime;
          // The times of parallel files overlap, so the rate is scaled by the ten slots: one file
          // of 2,000,000 bytes that took 4 s gives 10 * 2,000,000 / 4 = 5,000,000 bytes per
          // second.
          downloaded_speed = downloaded_time > 0 ? m_MaxDownloadNum * downloaded_size / downloaded_time : -1;
          engine::Log(format("downloaded_speed:{0},downloaded_size:{1:0.00},downloaded_time:{2}:{3}==={4}",
                             downloaded_speed, static_cast<double>(downloaded_size), downloaded_time, saved,
                             info.StartTime));
        }
        m_ABDownloading.erase(m_ABDownloading.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      float progress = loader ? loader->GetDownLoadFileInfo(info.ABName) : 0.f;
      int64_t seenNow = static_cast<int64_t>(static_cast<double>(size) * progress);
      auto seen = m_DownLoadingFileDownLoadingSize.find(info.ABName);
      // Only growth is added: a 1000-byte file at progress 0.25 adds 250, and at 0.5 a frame later
      // another 250, not 500.
      downloading_size += seen == m_DownLoadingFileDownLoadingSize.end() ? seenNow : seenNow - seen->second;
      m_DownLoadingFileDownLoadingSize[info.ABName] = seenNow;
      inFlight += seenNow;
      ++i;
    }
  }
  if (!report || !canUpdateSpeed || LoadedProcess < 0) return;

  // Bytes gained in this window over its length: 3,145,728 bytes in 1.5 s are 2,097,152 per
  // second, shown as 2.00 M/s. The limits below are strict, so exactly 1024 is still shown in B/s.
  const double speed = elapsed > 0 ? static_cast<double>(downloaded_size + downloading_size) / elapsed : 0;
  engine::Log(
      format("allSpeed:{0},downloaded_size:{1},downloading_size:{2}", speed, downloaded_size, downloading_size));
  std::string speedText = speed > 1048576 ? format("{0:0.00} M/s", speed / 1048576)
                          : speed > 1024  ? format("{0:0.00} K/s", speed / 1024)
                                          : format("{0:0} B/s", speed);
  ResourceUpdateModule* update = ResourceUpdateModule::GetInst();
  const int64_t total = update ? update->NeedDownLoadAllSize() : 0;
  const int64_t done = allDownloaded_size + inFlight;
  // Keeps the bar from going back: with a total of 100, a done of 40 followed by 35 stays at 40,
  // and a value above the total is passed over.
  if (done > lastDownloadAllSize && done <= total) lastDownloadAllSize = done;
  // Nothing to download by size: the bar shows full.
  LoadedProcess = total > 0 ? static_cast<float>(static_cast<double>(lastDownloadAllSize) / total) : 1.f;
  std::string sizeText = format("{0:0.00}M/{1:0.00}M", lastDownloadAllSize / 1048576.0, total / 1048576.0);
  std::string line = format(StringConst::GetText(202).value_or("{0}"), sizeText);
  setText(line, speedText);
  // The closing text overwrites the line just set and switches the reports off; if a file is still
  // listed, the next frame switches them on again.
  if (m_ABDownloading.empty() || LoadedProcess >= 1) {
    canUpdateSpeed = false;
    setText(launcherText(205), "");
  }
  // These three cover one window, while allDownloaded_size and lastDownloadAllSize run on until
  // ResetDownload.
  downloaded_size = 0;
  downloaded_time = 0;
  downloading_size = 0;
}

std::string BundleLoadManager::FullABNameToShortABName(const std::string& _sFullABName) {
  return PanelManager::ShortName(_sFullABName);
}

// A parent's own engine comes first, so a copy made under a parent does not depend on a current
// engine.
engine::GameObject* BundleLoadManager::InstantiateObject(const engine::GameObjectTemplate* _objPrefab,
                                                         const std::string& _sAssetName, engine::GameObject* _tParent) {
  engine::Engine* engine = _tParent ? &_tParent->GetEngine() : engine::Engine::Current();
  if (!_objPrefab || !engine) return nullptr;
  engine::GameObject* made = _objPrefab->Instantiate(*engine, _tParent);
  if (!made) return nullptr;
  made->SetName(_sAssetName);
  made->GetTransform().SetLocalScale(engine::Vector3(1.f));
  made->GetTransform().SetLocalPosition(engine::Vector3(0.f));
  made->GetTransform().SetLocalRotation(engine::math::Identity());
  return made;
}

void BundleLoadManager::SetABNameAndDownLoadTime(const std::string& name, double time) { downloadTimes()[name] = time; }

double BundleLoadManager::GetABDownLoadTime(const std::string& name) {
  auto it = downloadTimes().find(name);
  return it == downloadTimes().end() ? -1 : it->second;
}

// A friend of the class, since it clears private statics. It reaches static state only; a living
// component keeps its byte tallies until its own ResetDownload.
struct BundleLoadManagerReset {
  static void Reset() {
    downloadTimes().clear();
    BundleLoadManager::LoadedProcess = 0;
    BundleLoadManager::m_IsBundleInitOk = false;
    BundleLoadManager::NeedDownLoadPatchAB_Dic.clear();
    BundleLoadManager::m_AllABFileCount = 0;
    BundleLoadManager::m_patchABPaths.reset();
    BundleLoadManager::m_iDownLoadedPatchABNum = 0;
    BundleLoadManager::m_ABDownloading.clear();
  }
};

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset(BundleLoadManagerReset::Reset);
}  // namespace
