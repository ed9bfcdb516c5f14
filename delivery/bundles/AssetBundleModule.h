#pragma once

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundleManifest.h"
#include "engine/assets/BundleSources.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "frame/PoolRootType.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class AssetBundleModule;
namespace engine {
class WebRequest;
}
namespace GameBase {
class GameObjectPool;
}
class LoadedAB;

// How a loaded bundle is held.
enum class LoadedABType : int32_t {
  NONE = 0,
  RESIDENT = 1,
  RELEASE_ROOT_ON_CHANGE_SCENE = 2,
  UNLOAD_BY_DEPENDENCES = 3
};
enum class AssetBundleReleaseMode { IMMEDIATELY = 0, DELAY = 1 };

using AssetBundleLoadCallBack = std::function<void(LoadedAB*)>;
using AssetLoadCallBack = std::function<void(engine::Asset*)>;

// A multicast callback list: adding appends (an empty callback adds nothing), calling runs them in order.
template <class... Args>
class CallBackList {
 public:
  void Add(std::function<void(Args...)> cb) {
    if (cb) list_.push_back(std::move(cb));
  }
  void operator()(Args... args) const {
    for (const auto& cb : list_) cb(args...);
  }
  bool Empty() const { return list_.empty(); }

 private:
  std::vector<std::function<void(Args...)>> list_;
};

// One pending asset load: the engine request and the callbacks waiting for it.
class AssetLoad {
 public:
  AssetLoad(std::string _sAssetName, std::shared_ptr<engine::AssetBundle> _kBundle, engine::AssetType _Type,
            AssetLoadCallBack _kCallBack);
  void AddCallBack(AssetLoadCallBack cb) { m_kCallBack.Add(std::move(cb)); }
  bool IsDone();
  // Calls every callback with the loaded asset (null when the bundle has none) and drops the request.
  void OnFinish();

 private:
  std::shared_ptr<engine::AssetBundleRequest> m_kAssetBundleRequest;
  std::string name;
  CallBackList<engine::Asset*> m_kCallBack;
  std::shared_ptr<engine::AssetBundle> m_kBundle;
};

// One loaded bundle, held by reference keys.
class LoadedAB : public std::enable_shared_from_this<LoadedAB> {
 public:
  LoadedAB(AssetBundleModule& module, std::shared_ptr<engine::AssetBundle> bundle, const std::string& _sDependenciesBy,
           LoadedABType _eType);

  std::string name;
  std::map<std::string, engine::Ref<engine::Asset>> m_kObjects;
  std::vector<std::string> m_kDependenciesBy;
  int32_t m_iRootReferenceCount = 0;
  LoadedABType Type;
  std::shared_ptr<engine::AssetBundle> m_kBundle;
  float DelayRemoveTime = 0;
  bool UnloadMode = true;

  void AddDependenciesBy(const std::string& key);
  void RemoveDependenciesBy(const std::string& key);
  void RemoveRootReference();
  bool IsNoDependenciesBy() const { return m_kDependenciesBy.empty(); }
  void Unload(bool ignoreDepend);

  // The asset by name (cached by lower-cased name); null when absent or of another type.
  engine::Asset* GetAsset(const std::string& _sAssetName, engine::AssetType _Type = engine::AssetType::Any);
  // A cached asset goes to the callback at once (null result); otherwise a new pending load.
  std::shared_ptr<AssetLoad> GetAssetAsync(const std::string& _sAssetName, AssetLoadCallBack _kCallBack,
                                           engine::AssetType _Type = engine::AssetType::Any);
  void CacheAsset(const std::string& _sAssetName, engine::Asset* obj);
  void LoadAllAssets();

 private:
  AssetBundleModule& module_;
};

// One pending bundle load.
class AssetBundleLoad {
 public:
  AssetBundleLoad(AssetBundleModule& module, const std::string& _sAssetBundleName, const std::string& _sDependenciesBy,
                  LoadedABType _eType, AssetBundleLoadCallBack _kCallBack);
  void AddCallBack(AssetBundleLoadCallBack cb) { m_kCallBack.Add(std::move(cb)); }
  bool IsDone() { return !m_Operation || m_Operation->isDone(); }
  // Makes the LoadedAB (null when the file gave no bundle) and hands back the callbacks.
  CallBackList<LoadedAB*> OnFinish(std::shared_ptr<LoadedAB>& _lab);

  std::string name;
  std::shared_ptr<engine::AssetBundleCreateRequest> m_Operation;
  std::string m_sDependenciesBy;
  std::vector<std::string> Dependeccies;
  CallBackList<LoadedAB*> m_kCallBack;
  LoadedABType m_eType;

 private:
  AssetBundleModule& module_;
};

// What a finished manifest download hands its bytes' file name to: the module's LoadAssetBundle.
using DownloadCallBack = std::function<void(const std::string& _sAssetBundleName, const std::string& _sDependencies,
                                            LoadedABType _eType, AssetBundleLoadCallBack _kLoadCallBack)>;

// One pending bundle download from the patch source. A finished request counts only when its bytes have the
// size and MD5 that files.txt lists for the bundle; anything else is a failed try.
class AssetBundleDownload {
 public:
  AssetBundleDownload(std::string _sAssetBundleName, DownloadCallBack _kCallBack,
                      AssetBundleLoadCallBack _kLoadCallBack);
  ~AssetBundleDownload();
  void AddCallBack(DownloadCallBack _kCallBack, AssetBundleLoadCallBack _kLoadCallBack);
  // Done once the request succeeded, or failed after five re-requests; a failure below that re-requests.
  bool IsDone();
  // Stores the checked bytes in the cache (the manifest bundle is then loaded); false on a failure.
  bool OnFinish();
  void Clear();
  float GetProgress() const;
  const std::string& Url() const { return m_Url; }

  std::string name;

 private:
  void Request();
  // Why the finished request cannot be used; empty when it can.
  std::string Error();

  std::unique_ptr<engine::WebRequest> m_download;
  int32_t m_iRetryCount = 0;
  std::vector<DownloadCallBack> m_kCallBack;
  CallBackList<LoadedAB*> m_kLoadCallBack;
  std::string m_Url;
  std::string m_sCheckError;  // the size or digest fault of the request's bytes, once checked
  std::string m_sDigest;      // the MD5 of the request's bytes, once they passed the check
  bool m_bChecked = false;
};

// Tables in insertion order, for the passes that walk them "in table order".
template <class T>
class OrderedTable {
 public:
  T* Find(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : it->second->second.get();
  }
  void Put(const std::string& key, std::shared_ptr<T> value) {
    if (auto it = index_.find(key); it != index_.end()) {
      it->second->second = std::move(value);
      return;
    }
    order_.emplace_back(key, std::move(value));
    index_[key] = std::prev(order_.end());
  }
  std::shared_ptr<T> Take(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    std::shared_ptr<T> value = std::move(it->second->second);
    order_.erase(it->second);
    index_.erase(it);
    return value;
  }
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const auto& [k, v] : order_) keys.push_back(k);
    return keys;
  }
  bool Empty() const { return order_.empty(); }
  size_t Size() const { return order_.size(); }
  void Clear() {
    order_.clear();
    index_.clear();
  }

 private:
  std::list<std::pair<std::string, std::shared_ptr<T>>> order_;
  std::unordered_map<std::string, typename std::list<std::pair<std::string, std::shared_ptr<T>>>::iterator> index_;
};

// The one loader and cache of bundles. A bundle stays while a key holds it; its last key unloads it at once
// or after a delay. Loads are asynchronous, dependencies first; requests for one bundle share its load.
class AssetBundleModule : public engine::Component {
 public:
  static constexpr const char* RootReference = "_OrvoRoot";
  static constexpr float DelayRemoveTime = 15.f;

  static AssetBundleReleaseMode ReleaseMode;
  // The language the player saved, read once; null until read.
  static std::optional<std::string> SavedLanguageName;

  // Creates or finds the module and (re)starts it.
  static void Initialize();
  // The instance; null before Initialize.
  static AssetBundleModule* GetInst();
  // Serves bundles from a content source tree, unpacked (the development start), instead of the update
  // module's cache and package; empty turns it off. Read at Initialize.
  static void SetLooseContent(std::string folder);
  static const std::string& LooseContent();
  // Where bundles are read from, in read order; Initialize mounts them afresh.
  engine::BundleSources& Sources() { return m_Sources; }

  void AssetBundleModuleReset();

  // --- bundle lifetime
  void LoadAssetBundle(const std::string& _sAssetBundleName, const std::string& _sDependenciesBy, LoadedABType _eType,
                       AssetBundleLoadCallBack _kCallBack);
  void LoadDependencies(const std::string& _sAssetBundleName);
  // Null when not loaded or a dependency is missing; a non-empty key is added first in any case.
  LoadedAB* GetLoadedAssetBundle(const std::string& _sAssetBundleName, const std::string& _sReferenceKey);
  void ReleaseResource(const std::string& _sAssetBundleName, const std::string& _sReferenceKey);
  void RemoveAssetBundle(const std::string& _sAssetBundleName);
  void DelayRemoveAssetBundle(const std::shared_ptr<LoadedAB>& _lab);
  bool CheckInDelayRemoveList(const LoadedAB* _lab) const;
  void CheckDelayRemoveAB();
  void ReleaseDependenceOnChangeScene();
  bool IsLoadingAB() const;
  // Keeps `act` to run once all loads have ended; false (nothing kept) when nothing loads.
  bool CheckAndListenLoadFinish(std::function<void()> act);
  void OnResLoadFinish();
  const std::shared_ptr<engine::AssetBundleManifest>& AssetBundleManifestObject() const { return m_Manifest; }
  void SetAssetBundleManifestObject(std::shared_ptr<engine::AssetBundleManifest> manifest);
  static std::string GetABFileName(const std::string& dir, const std::string& name, const std::string& ext);

  // --- downloads from the patch source
  // The base of every download: "file://" before an absolute path, a "/" when missing, then the platform
  // folder name and "/".
  static void SetSourceAssetBundleURL(const std::string& absolutePath);
  static const std::string& BaseDownloadingURL();
  // Starts a download of the bundle, or joins `_kCallBack` to the pending one of that name.
  void DownLoadAssetBundle(const std::string& _sAssetBundleName, AssetBundleLoadCallBack _kCallBack);
  // True when NO download of that name is pending (finished, or never requested).
  bool IsInDownLoadList(const std::string& _sAssetBundleName) const;
  // The pending download's progress (0 to 1), else 0.
  float GetDownLoadFileInfo(const std::string& _sAssetBundleName) const;
  // The error state: a download failed after its re-requests and the box waits for the player.
  bool IsDownloadError() const { return m_bIsError; }

  // --- variants and language
  std::string RemapVariantName(const std::string& assetBundleName);
  const std::string& ConfigVariantName() const { return m_ActiveVariants[0]; }
  void SetConfigVariantName(std::string v) { m_ActiveVariants[0] = std::move(v); }
  const std::string& LanguageVariantName() const { return m_ActiveVariants[1]; }
  void SetLanguageVariantName(std::string v) { m_ActiveVariants[1] = std::move(v); }
  const std::string& DefaultConfigVariantName() const { return m_DefaultVariants[0]; }
  void SetDefaultConfigVariantName(std::string v) { m_DefaultVariants[0] = std::move(v); }
  const std::string& DefaultLanguageVariantName() const { return m_DefaultVariants[1]; }
  void SetDefaultLanguageVariantName(std::string v) { m_DefaultVariants[1] = std::move(v); }
  void GetLanguageGameSetting();
  static std::optional<std::string> GetSavedLanguageName();

  // --- asset loads
  void LoadAssetBundleAsync(const std::string& _sAssetBundleName, const std::string& _sAssetName, LoadedABType _elab,
                            AssetLoadCallBack _Action, const std::string& _sReferenceKey,
                            engine::AssetType _Type = engine::AssetType::Any, bool _bUnloadMode = true);
  engine::Asset* LoadAssetBundleSync(const std::string& _sAssetBundleName, const std::string& _sAssetName,
                                     const std::string& _sReferenceKey);
  void LoadPrefabAsync(const std::string& _sFileName, std::function<void(engine::GameObjectTemplate*)> _CallBack,
                       const std::string& _sReferenceKey);
  engine::GameObjectTemplate* LoadPrefabSync(const std::string& _sFileName, const std::string& _sReferenceKey);
  // The sprite of a UI asset table entry; nothing at all when the entry is unknown.
  void LoadSprite(int _kType, int _iID, std::function<void(engine::SpriteAsset*)> _CallBack, bool _bUnloadMode);
  void LoadBGM(const std::string& _sFileName, std::function<void(engine::AudioAsset*)> _CallBack);
  engine::AudioAsset* LoadSE(const std::string& _sFileName);
  void LoadSceneAsync(const std::string& _sSceneName, std::function<void()> _CallBack);
  std::optional<std::vector<uint8_t>> LoadConfig(const std::string& _sFileName, const std::string& _sExt);
  std::optional<std::vector<uint8_t>> LoadConfigBytes(const std::string& _sFileName, const std::string& _sExt);
  std::optional<std::string> LoadConfigString(const std::string& _sFileName, const std::string& _sExt);
  std::optional<std::vector<uint8_t>> LoadLua(const std::string& _sFileName);
  std::optional<std::vector<uint8_t>> LoadConfigFile(const std::string& _sFileName, const std::string& _sExtName);
  std::optional<std::string> LoadStringFromConfigFile(const std::string& _sFileName, const std::string& _sExtName);
  engine::TextAsset* GetTextAsset(const std::string& _sFileName, const std::string& _sExtName);
  std::shared_ptr<GameBase::GameObjectPool> PreloadPrefabSync(const std::string& _sPrefabName, PoolRootType _kRootType,
                                                              engine::GameObject* _kGo);
  static void InitializeTimeLineSync(engine::GameObject* _kObject);

  // --- resident preload
  engine::Routine PreloadOnStart(std::function<void()> _CallBack);
  engine::Routine PreloadLua(std::function<void()> _CallBack);
  engine::Routine PreloadConfig(std::function<void()> _CallBack);
  void PreloadShader(std::function<void()> _CallBack);
  void PreloadSE(std::function<void()> _CallBack);

  // What initialises a new instance of a timeline pool (the battle stage plugs itself in).
  static void SetTimeLineInitializer(std::function<void(engine::GameObject*)> init);

 protected:
  void Update() override;

 private:
  friend class LoadedAB;
  friend class AssetBundleLoad;

  // Start settings of Initialize: config variants from the debug switches, the release mode.
  void ApplyStartSettings();
  void UpdateDownload();
  void UpdateAssetBundleLoad();
  // Takes the manifest out of the loaded manifest bundle.
  void OnLoadManifestAsset(LoadedAB* lab);
  void UpdateAssetLoad();
  void ReleaseOn(LoadedAB& lab, const std::string& key);
  void RemoveFromDelayList(const LoadedAB* lab);
  std::shared_ptr<LoadedAB> FindLoaded(const std::string& name) const;

  std::string m_ActiveVariants[2];
  std::string m_DefaultVariants[2] = {"main", ""};
  std::function<void()> m_resLoadFinishAction;
  OrderedTable<AssetBundleDownload> m_kDownLoadList;
  bool m_bIsError = false;
  OrderedTable<AssetBundleLoad> m_AssetBundleLoadList;
  OrderedTable<AssetLoad> m_AssetLoadList;
  OrderedTable<LoadedAB> m_LoadedAssetBundles;
  std::vector<std::shared_ptr<LoadedAB>> m_DelayRemoveList;
  std::optional<std::vector<std::string>> m_kbundlesWithVariant;
  std::shared_ptr<engine::AssetBundleManifest> m_Manifest;
  engine::BundleSources m_Sources;
};
