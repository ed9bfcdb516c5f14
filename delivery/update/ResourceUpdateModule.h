#pragma once

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleSources.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/storage/AtomicFile.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct ClientConfig;
class HttpDownloader;
class UI_ResUpdate_Panel_Update;
enum class UIResUpdateStateEnum;

// The launcher's component for the local resource cache: the storage places, the bundle mode, the
// manifests, the choice of the local client.json, the version-code cache wipe and the cache writer.
class ResourceUpdateModule : public engine::Component {
 public:
  enum class DataLoadModeEnum { None = 0, SPathABMode = 1, ZipMode = 2 };
  enum class ClientVersionNewType { None = 0, SPathNew = 1, DPathNew = 2, ServerNew_SPath = 3, ServerNew_DPath = 4 };
  enum class DPathABFileState {
    None = 0,
    DirectoryNotExist = 1,
    ExistAndMD5Same = 2,
    ExistAndMD5Diff = 3,
    FileNotExist = 4,
    MD5NotExit = 5
  };

  static constexpr int BufferSize = 4096;

  static DataLoadModeEnum DataLoadMode;
  static std::string m_PlatformName;
  static bool IsIOSSPMode;
  static const std::string m_ClientJsonName;
  static const std::string m_sClientVersionABName;
  static std::map<std::string, std::string> m_ABNameAndMD5List;
  static std::map<std::string, std::string> m_ABNameAndMD5List_Verify;
  static std::map<std::string, int32_t> m_ABNameAndFileSizeList_Verify;

  // The instance set at creation; null once it is destroyed.
  static ResourceUpdateModule* GetInst();

  // The package folder (ends with "/"), the cache root, and the cache folder without and with "/".
  static std::string SPath_Url();
  static std::string DPath_Url();
  static std::string DPath_Url_WithPlatformName();
  static std::string DPath_Url_WithPlatformNameWithBackSlant();

  ClientVersionNewType ClientVersionType() const { return m_ClientVersionType; }
  void SetClientVersionType(ClientVersionNewType type) { m_ClientVersionType = type; }
  const std::string& NowVersionCodeOrBuildNumber() const { return m_NowVersionCodeOrBuildNumber; }
  const std::shared_ptr<engine::AssetBundleManifest>& SPathABManifest() const { return m_SPathABManifest; }
  const std::shared_ptr<engine::AssetBundleManifest>& DPathABManifest() const { return m_DPathABManifest; }
  const std::map<std::string, engine::Hash128>& SPathABFileHashDic() const { return m_SPathABFileHashDic; }
  const std::map<std::string, engine::Hash128>& DPathABFileHashDic() const { return m_DPathABFileHashDic; }

  // Bundle mode: true when the package reads its bundles in place (zipinfo.txt counts 0 entries). Also
  // loads the package manifest and sets DataLoadMode.
  bool CheckIsSPathAB();
  // Takes the app's version code; wipes the cache when it differs from the saved one.
  void CheckLocalBundleVersion();
  void SaveVersionCode();
  // Zip mode: whether the first-run unzip must run (wipes the cache when the saved version code differs).
  bool CheckIsFirstRun();
  bool IsMiniClient() const;
  void SetIsMiniClient(bool value);
  // Deletes the files directly in the cache folder and the cache's preferences; never fails. Needs no
  // instance: the login screen's cache reset runs after the module is gone.
  static void DeleteLocalCache();

  // The start-up choice of the client configuration: the cache's plain copy when it is not older than
  // the package's and its lists check out, else the package's.
  void ReadLocalVersinFile();
  // Zip mode: takes the cache bundle's client.json when it passes the same checks.
  void ReadDPathVersinFile();
  void ReadSPathVersinFile();

  // Reads one client.json text with the build's client code; none when it gives no result.
  static bool ParseClientConfigFile(const std::string& text, ClientConfig& out);
  static bool LoadVersionFileFromLocalABFile(ClientConfig& out);
  static bool LoadVersionFileFromCacheABFile(ClientConfig& out);
  static bool LoadVersionFileFromCacheJsonFile(ClientConfig& out);
  // False when the bundle has no "client.json.bytes".
  static bool ReadClientJsonFromABFile(engine::AssetBundle& bundle, std::vector<uint8_t>& bytes);
  static bool ReadClientJsonFromABFile_String(engine::AssetBundle& bundle, std::string& text);
  // Opens a bundle file; null (logged) when it cannot.
  static std::shared_ptr<engine::AssetBundle> LoadAbFromPath(const std::string& path);

  // The manifest of a manifest bundle file; null (logged) when it cannot be read.
  std::shared_ptr<engine::AssetBundleManifest> LoadLocalBundleManifestFile(const std::string& path);
  bool LoadSPathABManifestFile();
  bool LoadDPathABManifestFile();
  void LoadLocalBundleManifestFile();
  // The manifest the bundle loader starts with; null when the loader must fetch the server's.
  std::shared_ptr<engine::AssetBundleManifest> GetMainBundleManifest();

  // Writes a file into the cache folder (in blocks of 4096 bytes); false (logged) on a file-system error.
  // A name that is absolute or climbs out of the cache is refused. A verify line of the name goes first.
  // With FileSync::Deferred the file is still replaced whole (a kill leaves the old or the new one) and
  // is put on disk by the storage's sync thread, so the frame does not wait for the disk.
  static bool SaveBytesToFile(const std::string& name, const std::vector<uint8_t>& bytes,
                              engine::FileSync sync = engine::FileSync::Durable);
  // Blocks until the files saved with FileSync::Deferred are on disk; false (logged) when the disk
  // refused any of them.
  static bool SyncSavedFiles();
  // Routine: the same, waiting frame by frame; `ok` := false (logged) when the disk refused any of them.
  static engine::Routine WaitForSavedFiles(std::shared_ptr<bool> ok);
  // The root folder from which bundle `name` is read; the loader appends the platform folder and name.
  // Empty (logged) while the loader has no manifest.
  std::string GetDataReadPath(const std::string& name);
  // Mounts the cache folder over the package folder, each serving the bundles that the read root above
  // sends to it (in zip mode the cache serves all). Without an update module the package serves all.
  static void MountBundleSources(engine::BundleSources& sources);
  // The launch's manifest preload: with the cache's client.json in use, the cache's manifest (zip mode,
  // not a first run: first the cache bundle's client.json).
  void PreloadLocalManifest();

  // --- the file lists: files.txt (name|size|md5), files.md5 (its digest), files_verify.txt (digests taken)
  // Parses files.txt (the cached one when the text is empty) into the two maps. Lines with an unsafe name, a
  // wrong field count or a malformed digest are logged and skipped, so such a file never verifies.
  void ReadFileTxt(const std::string& _sFileText);
  // Sets CheckFileTxtMD5Ok when the cached files.txt has the digest given (or files.md5's first line); a
  // digest line that is not 32 hexadecimal digits fails the check (logged).
  void ReadFileTxtMD5AndCheck(const std::string& _sFileText);
  // The check; once a patch source exists a failed check downloads the lists again, five times, then asks
  // with an OK box that starts over.
  void TryCheckFileTxt();
  void TryDownloadFileTxt(bool _bIsResetErrorCnt);
  // Routine: files.txt and files.md5 from the patch source into the cache, then the check.
  engine::Routine DoDownloadFileTxt();
  // Routine: one file from the patch source; a failure (or bytes `_kCompleteCall` refuses with false) shows an
  // OK box and tries again, without limit.
  engine::Routine DownloadAndWriteToFile(std::string file,
                                         std::function<bool(const std::vector<uint8_t>&)> _kCompleteCall);
  // Reads files_verify.txt into the verify maps (a later line of a name wins); without the file they stay.
  void ReadFileTxtVerify();
  // Appends the cache file's name, size and digest to files_verify.txt, once the file's last deferred save
  // is on disk (a line whose file the disk refused is dropped, logged); a missing file is logged.
  void AddToFileTxtVerify(const std::string& _sName);
  // Takes the names' lines out of files_verify.txt (rewritten whole in one rename; its sync follows on the
  // storage's thread), out of the lines still waiting for their files, the verify maps and this run's
  // measurements, so that no line outlives the bytes it was taken from: run before a listed file is
  // replaced. A list that cannot be rewritten is deleted; false (logged) when even that fails, and the file
  // must then not be replaced.
  static bool DropFromFileTxtVerify(const std::vector<std::string>& names);
  // files_verify.txt := the package's (`_bFormSPath`) or the cache's files.txt; kept when it exists and
  // `_bIsOverWrite` is false. A missing source changes nothing.
  void CopyFilsTextToFilesTextVerity(bool _bIsOverWrite, bool _bFormSPath);
  // The per-file check of a cached bundle against files.txt. A size that differs from the listed one (or,
  // for a verify-list entry, from the recorded one) is a differing file without hashing it.
  static DPathABFileState CheckDPathABFileState(const std::string& _sAbName, bool isUseVerifyFiles, bool withNewSuffix,
                                                bool hasCheckFileExist);
  static bool CheckABFileExistAndMD5(const std::string& _sABName, bool isUseVerifyFiles, bool withNewSuffix,
                                     bool hasCheckFileExist);
  static bool CheckAssetBundleManifestFileMD5(bool isUseVerifyFiles);
  static bool CheckDPathABFileExist(const std::string& _sAbName);
  void ClearFileSizeDic();
  // Starts the download of the server's client configuration bundle (and makes the patch source's
  // downloader); a bundle that cannot be opened counts as a failed download.
  void TryDownloadClientVersionFile();
  // Writes client.jsonNew in the cache; an existing file that cannot be deleted is logged and kept.
  static void SaveClientVersionFileToDPathCache(const std::vector<uint8_t>& bytes);
  bool DownloadFileTxtOk() const { return m_DownloadFileTxtOk; }
  bool CheckFileTxtMD5Ok() const { return m_CheckFileTxtMD5Ok; }
  bool isClientFileDown() const { return m_isClientFileDown; }
  int TryCheckFileTxtErrorCount() const { return m_TryCheckFileTxt_ErrorCount; }
  const std::map<std::string, int32_t>& ABNameAndFileSizeList() const { return m_ABNameAndFileSizeList; }
  // Platform folder name + "/files.txt", "/files.md5", "/files_verify.txt".
  static std::string filsTextPathBase();
  static std::string filsTextMD5PathBase();
  static std::string FilesTextVerifyNamePath();
  // The patch download base, set by the version decision.
  const std::string& Url() const { return m_Url; }
  void SetUrl(std::string url) { m_Url = std::move(url); }

  // --- the bundle check, the download decision and the commit
  // Bundle mode: sorts every bundle of the loader's manifest into the package read list, the cache read list
  // (its cached copy passes the per-file check) or the cannot-find list (its cached copy fails it).
  void CheckLocalPathABFileList();
  // Works out the download list and its size, then lets the download begin at once (under 1 MiB) or after
  // the update notice. Nothing (logged) without the loader's manifest or a checked files.txt.
  void CheckPatchABFileDiff();
  // The diff of each mode. A cached copy that passes the check of the new lists goes on the cache read list,
  // so the loader never falls back to a stale package bundle for it.
  void CalculateDownloadSizeAndPatchABFileDiffList_SPathABMode();
  void CalculateDownloadSizeAndPatchABFileDiffList_ZipMode();
  // Moves the download list into the cache read list.
  void SetPatchFileListToDPath();
  // Keeps a downloaded server manifest as platform name + "New" for the commit; `name` is what to load it by,
  // empty when the mode keeps none. False (logged) when the file cannot be written.
  static bool SaveNetAssetBundleManifestToCache(const std::vector<uint8_t>& bytes, std::string& name);
  // Routine run before the commit, so that the commit's frame only renames: once everything saved is on
  // disk, writes the commit mark and waits until it is on disk too. Nothing without a server manifest
  // waiting; a refused sync is logged and leaves the mark to the commit.
  static engine::Routine WriteCommitMark();
  // The commit: the waiting manifest and client.json replace the current ones. The commit mark comes first
  // (WriteCommitMark's, or written here once the saved files are on disk), so a commit cut short is
  // finished by FinishInterruptedCommit at the next start; a start thus sees the old files or the new
  // ones, never one of each. False (logged) when a step fails.
  static bool RefreshDPathManifestFileAndClientJson();
  // Finishes a commit that a kill cut short (its mark is still there); nothing otherwise. Run before the
  // local client.json and manifest are read.
  static void FinishInterruptedCommit();
  // A server manifest was saved and waits for the commit.
  static bool m_NeedRefreshDPathBundleManifestFile;
  bool CheckCanLoadFromSPath(const std::string& name) const;
  bool CheckCanLoadFromDPath(const std::string& name) const;
  bool CheckCannotFindABPath(const std::string& name) const;
  void AddToCannotFindABPath(const std::string& name);
  const std::vector<std::string>& PatchABFileDiffList() const { return m_PatchABFileDiffList; }
  const std::vector<std::string>& LoadFromSPathABFileList() const { return m_LoadFromSPathABFileList; }
  const std::vector<std::string>& LoadFromDPathABFileList() const { return m_LoadFromDPathABFileList; }
  const std::vector<std::string>& CannotFindABFileList() const { return m_CannotFindABFileList; }
  int64_t NeedDownLoadAllSize() const { return NeedDownloadSize; }
  bool IsContinueDownloadABFile() const { return m_IsContinueDownloadABFile; }
  void SetIsContinueDownloadABFile(bool value) { m_IsContinueDownloadABFile = value; }
  // A cache reset is under way: the patch start-up ends its work.
  bool IsResetting = false;

  // --- digests measured in this run (downloads checked, cached files hashed)
  // Notes that the cache file `name` was measured with this size and digest.
  static void NoteMeasuredFile(const std::string& name, int64_t size, const std::string& digest);
  // Forgets this run's measurement of `name` (its file is about to be replaced).
  static void ForgetMeasuredFile(const std::string& name);
  // files_verify.txt := its lines so far with the files measured in this run replacing theirs, so it only
  // ever claims digests that were taken from the files themselves. False (logged) when it cannot be written.
  static bool SaveMeasuredFilesVerify();

  // --- the first-run unzip (zip mode)
  static constexpr int m_OneFrameZipNum = 20;
  // Parses zipinfo.txt: the entry count, the total size and the zip names (appended to `names`).
  static void ReadZipInfoFile(const std::string& text, int& count, int64_t& size, std::vector<std::string>& names);
  // Routine: unpacks the package's zips into the cache, then saves the version code and the verify list,
  // both only when every archive was unpacked whole; UnZipABFilesOk is set however it ends.
  engine::Routine UnZipAllFilesToDPath();
  // Routine: the unpacking; false in `ok` when an archive is missing or damaged or an entry is refused.
  engine::Routine UnZipABFilesToDPath(std::shared_ptr<bool> ok);
  bool UnZipABFilesOk() const { return m_UnZipABFilesOk; }
  static int unzipFileCnt;
  // Routine: copies the package's files into the cache through the buffer transform (no caller).
  engine::Routine DecryptAllFilesToDPath();

  // --- the update screen
  // Opens the screen from the package template; nothing (logged by the panel manager) without it.
  void ShowUpdate();
  // The open screen, or null.
  UI_ResUpdate_Panel_Update* UICtrl() const;
  // Forwarded to the open screen; nothing without one.
  void ChangeUIState(UIResUpdateStateEnum state);
  void SetUIText(const std::string& _sText1, const std::string& _sText2, const std::string& _sBtnText);
  void StartPlayLoadingImage(bool _bIsImmediately);
  void PausePlayLoadingImage();
  void SetShowJumpButton(bool _bIsShow);
  void SetLoadingImageState(int type, const std::string& url_1, const std::string& url_2, float next_show_time);
  // The clear-cache question (launcher text 110). OK with `isLogin` clears the cache and goes back to the
  // update check through the login manager; without, it stops this component's routines, clears the message
  // boxes, clears the cache, takes the package's client.json again and runs the launch again (Reset).
  // Cancel resumes the slideshow.
  void DeleteLocalCacheDialog(bool isLogin);

  // --- the launch (the component sits on the launcher scene's "ResourceUpdate" object)
  static constexpr const char* kObjectName = "ResourceUpdate";
  static constexpr const char* kLoginScene = "Scenes_Login";
  static constexpr const char* kCrashChannelLabel = "chan-{0}";
  // True until the first launch of the process has loaded the login scene.
  static bool isFirst;
  // The bundle mode, the panel manager, the login scene and update screen; the object is kept across loads.
  void InternalStart();
  // Starts ShowLogin when no update screen is open.
  void LoadUIAndCntServer();
  // Routine: loads "Scenes_Login" (waiting for it on the process's first launch), opens the update screen
  // (which starts the launch driver), and a frame later closes the logo screen.
  engine::Routine ShowLogin();
  // The resource check of the version decision: the script-facing resource layer's load; isDown() once it ended.
  void StartCheckABFile();
  bool isDown() const { return m_isDown; }
  // Entry points for the update screen's controls: the re-download, and the connect step again.
  void TryDownload();
  void ReDownload();
  void ReConnectServerAndDownload();
  // Routine: after a cache wipe, resets the frame (or, before it exists, the bundle layer and the
  // connection) and starts the launch driver again.
  engine::Routine Reset();
  // Closes the update screen and destroys the component (the login screen calls it once it is up).
  void ReleaseModule();

  // The read lists of the bundle check (filled by the bundle diff).
  std::vector<std::string> m_LoadFromSPathABFileList;
  std::vector<std::string> m_LoadFromDPathABFileList;
  std::vector<std::string> m_CannotFindABFileList;
  std::vector<std::string> m_PatchABFileDiffList;
  int64_t NeedDownloadSize = 0;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // The cache writer's write without its download record: whole, and with FileSync::Deferred synced by
  // the storage's thread. False (logged) on a file-system error.
  static bool WriteCacheFile(const std::string& name, const void* data, size_t size, engine::FileSync sync);
  // Appends `line` (the verify line of cache file `name`) once the file's last deferred save is on disk.
  static void AppendVerifyLineOnceOnDisk(const std::string& name, std::string line);
  // Drops the waiting verify lines of `names` (their files are about to be replaced).
  static void DropWaitingVerifyLines(const std::set<std::string>& names);
  enum class ReadPlace { Cache, Package, None };
  ReadPlace ReadPlaceOf(const std::string& name) const;

  static engine::Ref<ResourceUpdateModule> m_Instance;
  ClientVersionNewType m_ClientVersionType = ClientVersionNewType::None;
  std::shared_ptr<engine::AssetBundleManifest> m_SPathABManifest;
  std::shared_ptr<engine::AssetBundleManifest> m_DPathABManifest;
  std::map<std::string, engine::Hash128> m_SPathABFileHashDic;
  std::map<std::string, engine::Hash128> m_DPathABFileHashDic;
  std::string m_NowVersionCodeOrBuildNumber;
  std::map<std::string, int32_t> m_ABNameAndFileSizeList;
  bool m_DownloadFileTxtOk = false;
  bool m_CheckFileTxtMD5Ok = false;
  int m_TryCheckFileTxt_ErrorCount = 0;
  bool m_isClientFileDown = false;
  bool m_isDown = false;
  std::string m_Url;
  std::shared_ptr<HttpDownloader> _downloader;
  engine::Ref<UI_ResUpdate_Panel_Update> m_UI_Ctrl;
  // The bundle names of the manifest in use, taken at the first check or diff.
  std::optional<std::vector<std::string>> m_NewestAllAssetPath;
  const std::vector<std::string>& NewestAllAssetPath();
  bool m_IsContinueDownloadABFile = false;
  bool m_UnZipABFilesOk = false;
};
