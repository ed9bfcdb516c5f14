#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class GameObjectTemplate;
}  // namespace engine

// The bundle-load manager: brings the bundle layer up before the bundles are used. Its start-up checks the
// file lists, starts the loader on its manifest, downloads the missing and stale bundles (a patch), preloads
// the resident bundles, reports ready and commits the downloaded manifest and client.json.
class BundleLoadManager : public engine::Component {
 public:
  struct DownLoadingInfo {
    std::string ABName;
    bool IsLuaFile = false;
    float StartTime = 0;
  };

  // The component on "_BundleLoadManager" (kept across scene loads), or on `root` when given; made on
  // first use.
  static BundleLoadManager* GetInst(engine::GameObject* root = nullptr);
  // Starts the start-up routine; `_InitOK` runs once the bundles are ready, before the commit. This is the
  // one entry of a file check and of a patch (the version decision reaches it through the resource layer).
  void ABLoadMgrInit(std::function<void()> _InitOK);
  // The start-up routine. It ends without `_InitOK` and without a commit when a cache reset starts.
  engine::Routine Initialize(std::function<void()> _InitOK);
  // Routine: requests the patch list from the loader's queue, at most m_MaxDownloadNum in flight.
  engine::Routine TryDownLoadPatchAB();
  static void PreDownLoadPatchAB();
  static void AddToDownloading(const std::string& _sABName, bool _bIsLua, float _fStartTime);
  // Whether that patch bundle has finished (counts it the first time); false (logged) for a name that is no
  // patch bundle of this run.
  static bool CheckNeedDownLoadPatchAB(const std::string& _sAssetName);
  // Clears the download state (not the save times).
  void ResetDownload();
  static bool IsBundleInitOk() { return m_IsBundleInitOk; }
  // The patch download's progress, 0 to 1, that the update screen's bar follows.
  static float LoadedProcess;

  // Notes when a file reached the cache (seconds of real time since start-up).
  static void SetABNameAndDownLoadTime(const std::string& name, double time);
  // The time noted for `name`, or -1.
  static double GetABDownLoadTime(const std::string& name);

  static constexpr int m_MaxDownloadNum = 10;

  // The short bundle name: the text after the last "/" (all of it when there is none) with every ".orvo3d"
  // removed; the panel factory names panels by it.
  static std::string FullABNameToShortABName(const std::string& _sFullABName);
  // A copy of `_objPrefab` named `_sAssetName`, under `_tParent` when one is given, with local scale 1, local
  // position 0 and no local rotation. Null, with nothing made, when the template is null or makes nothing.
  static engine::GameObject* InstantiateObject(const engine::GameObjectTemplate* _objPrefab,
                                               const std::string& _sAssetName, engine::GameObject* _tParent);

 protected:
  void LateUpdate() override;

 private:
  friend struct BundleLoadManagerReset;
  // Progress and speed of the patch download, once per frame; the texts at most once a second.
  void DownloadingUpdate();
  static bool Resetting();

  float m_LastUpdateProgressTime = 0;
  int64_t allDownloaded_size = 0;
  int64_t downloaded_size = 0;
  float downloaded_time = 0;
  float downloaded_speed = -1;
  int64_t lastDownloadAllSize = 0;
  int64_t downloading_size = 0;
  std::map<std::string, int64_t> m_DownLoadingFileDownLoadingSize;
  bool canUpdateSpeed = false;

  static bool m_IsBundleInitOk;
  static std::map<std::string, bool> NeedDownLoadPatchAB_Dic;
  static int32_t m_AllABFileCount;
  static std::optional<std::vector<std::string>> m_patchABPaths;
  static int32_t m_iDownLoadedPatchABNum;
  static std::vector<DownLoadingInfo> m_ABDownloading;
};
