#pragma once

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleSources.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct ClientConfig;

// The launcher's component for the local resource cache: the storage places, the bundle mode, the
// manifests, the choice of the local client.json, the version-code cache wipe and the cache writer.
class ResourceUpdateModule : public engine::Component {
 public:
  enum class DataLoadModeEnum { None = 0, SPathABMode = 1, ZipMode = 2 };
  enum class ClientVersionNewType { None = 0, SPathNew = 1, DPathNew = 2, ServerNew_SPath = 3, ServerNew_DPath = 4 };
  enum class DPathABFileState { None = 0, DirectoryNotExist = 1, ExistAndMD5Same = 2, ExistAndMD5Diff = 3,
                                FileNotExist = 4, MD5NotExit = 5 };

  static constexpr int BufferSize = 4096;

  static DataLoadModeEnum DataLoadMode;
  static std::string m_PlatformName;
  static bool IsIOSSPMode;
  static const std::string m_ClientJsonName;
  static const std::string m_sClientVersionABName;
  static std::map<std::string, std::string> m_ABNameAndMD5List;
  static std::map<std::string, std::string> m_ABNameAndMD5List_Verify;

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
  // Deletes the files directly in the cache folder and the cache's preferences; never fails.
  void DeleteLocalCache();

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
  // A name that is absolute or climbs out of the cache is refused.
  static bool SaveBytesToFile(const std::string& name, const std::vector<uint8_t>& bytes);
  // The root folder from which bundle `name` is read; the loader appends the platform folder and name.
  // Empty (logged) while the loader has no manifest.
  std::string GetDataReadPath(const std::string& name);
  // Mounts the cache folder over the package folder, each serving the bundles that the read root above
  // sends to it (in zip mode the cache serves all). Without an update module the package serves all.
  static void MountBundleSources(engine::BundleSources& sources);
  // The launch's manifest preload: with the cache's client.json in use, the cache's manifest (zip mode,
  // not a first run: first the cache bundle's client.json).
  void PreloadLocalManifest();

  // The file lists as the choice at start-up checks them.
  void ReadFileTxt(const std::string& _sFileText);
  void ReadFileTxtMD5AndCheck(const std::string& _sFileText);
  void TryCheckFileTxt();
  static DPathABFileState CheckDPathABFileState(const std::string& _sAbName, bool isUseVerifyFiles,
                                                bool withNewSuffix, bool hasCheckFileExist);
  static bool CheckAssetBundleManifestFileMD5(bool isUseVerifyFiles);
  bool DownloadFileTxtOk() const { return m_DownloadFileTxtOk; }
  bool CheckFileTxtMD5Ok() const { return m_CheckFileTxtMD5Ok; }
  const std::map<std::string, int32_t>& ABNameAndFileSizeList() const { return m_ABNameAndFileSizeList; }

  // The read lists of the bundle check (filled by the bundle diff).
  std::vector<std::string> m_LoadFromSPathABFileList;
  std::vector<std::string> m_LoadFromDPathABFileList;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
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
};
