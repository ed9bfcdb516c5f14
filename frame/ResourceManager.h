#pragma once

#include "engine/assets/Asset.h"
#include "engine/assets/Resources.h"
#include "engine/core/Component.h"
#include "frame/PoolRootType.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace GameBase {
class PoolCtrl;
}

// The layer through which scripts and the frame get assets out of the bundles: request ids that can be
// cancelled, preload reference counts per asset name (the last release clears the name's pool and gives
// the bundle back), pooled loads and actor spawns, config and script reads, built-in assets, and the
// one-time base load. Everything is class-wide except the base load, which runs on the singleton.
class ResourceManager : public engine::Component {
 public:
  using ObjectCallback = std::function<void(engine::Object*)>;

  struct PreloadCount {
    int count = 0;
    double time = 0;  // real time since start-up at the last count up
    bool cache = false;
    bool isPool = false;
    bool held = false;  // the name keeps one bundle reference (taken by the first load that loaded the bundle)
  };

  static constexpr const char* BVFileName = "BundleVer";

  // The singleton on "_ResourceManager" (kept across scene loads), made on first use; on `root` when given.
  static ResourceManager* GetInst(engine::GameObject* root = nullptr);
  // Forgets every pending request (ids restart at 1) and every preload entry; releases nothing.
  static void Reset();
  // Reset, and forgets the resource version read from the package.
  static void ResetProcessState();

  // --- base load (instance)
  bool ResourceLoadOk() const { return m_bIsResourceLoadOk; }
  void SetResourceLoadOk(bool ok) { m_bIsResourceLoadOk = ok; }
  bool ResourceLoading() const { return m_bIsResourceLoading; }
  void SetResourceLoading(bool loading) { m_bIsResourceLoading = loading; }
  // Calls `_InitOK` when the base resources are in (at once when they already are). A request while the
  // load runs is dropped: its callback is never called.
  void LoadResource(std::function<void()> _InitOK);

  // --- request ids
  static int AddCallBack(ObjectCallback callback);
  // Delivers an answer; for a closed request it gives the load's reference back instead.
  static void DoCallBack(int _iID, const std::string& _sName, engine::Object* obj);
  static void CloseCallBack(int _iID);

  // --- templates, pools and actors
  // Counted asynchronous load of a template (names containing "_Panel" are not counted); returns the id.
  static int LoadPrefabAsync(const std::string& assetName, ObjectCallback func);
  // Synchronous read from an already loaded bundle; not counted. Null when it is not loaded.
  static engine::GameObjectTemplate* LoadPrefabSync(const std::string& assetName);
  // Counted load that makes the name's pool; the callback gets the GameObjectPool (null on failure).
  static int LoadPrefabAsyncAndCreatePool(const std::string& _sPrefabName, ObjectCallback _Action,
                                          PoolRootType _kRootType = PoolRootType::OTHER, bool _bIsCache = false);
  // A battle actor from the name's pool at once; null (logged) when there is no pool or no instance.
  static GameBase::PoolCtrl* LoadPrefabSyncAndCreateActorCtrl(int _iFormationID, int _iForceID, float _fPosX,
                                                              float _fPosY, float _fPosZ, float _fDirX, float _fDirY,
                                                              const std::string& _sPrefabName, int _iModelScale);
  // Loads, pools and spawns an actor; the callback gets the actor (null when its template or pool failed).
  static int LoadPrefabAsyncAndCreateActorCtrl(int _iFormationID, int _iForceID, float _fPosX, float _fPosY,
                                               float _fPosZ, float _fDirX, float _fDirY,
                                               const std::string& _sPrefabName, int _iModelScale,
                                               ObjectCallback _Action);
  // Pooled loads of many templates: (name, root type) pairs in the table's order; one callback per entry.
  void PreloadPrefabListAsync(const std::vector<std::pair<std::string, PoolRootType>>& list, ObjectCallback callback);
  // Releases once every listed name that has a pool.
  void ClearPoolByList(const std::vector<std::string>& names);
  // Gives back one preload reference; the last clears the name's pool and gives the bundle back.
  static void ReleaseResource(const std::string& _sAssetBundleName);
  void Print() const;
  static void PreloadLog() {}
  static const std::map<std::string, PreloadCount>& PreloadDict() { return m_kPreloadDict; }
  static size_t PendingRequests() { return m_kCallBackDict.size(); }

  // --- built-in assets
  static engine::GameObjectTemplate* LoadPrefabFromResource(const std::string& _sPath);
  template <class T>
  static T* LoadFromLocalRes(const std::string& _sName);
  template <class T>
  static T* LoadAllFromLocalRes(const std::string& _sName, int _iIndex);
  static std::string GetResourceSaveVersion();
  static std::string GetResourceSaveLastVersion();
  static void SaveBundleVersionAndSaveToFile(const std::string&) {}

  // --- config and script files (none when missing)
  static std::optional<std::string> LoadMultiVersionConfig(const std::string& configName);
  static std::optional<std::vector<uint8_t>> LoadMultiVersionConfigBytes(const std::string& configName);
  static std::optional<std::string> LoadMultiLngConfig(const std::string& configName);
  static std::optional<std::vector<uint8_t>> LoadMultiLngConfigBytes(const std::string& configName);
  // Empty text when there is no bundle loader yet.
  static std::optional<std::string> LoadConfig(const std::string& configName);
  static std::optional<std::vector<uint8_t>> LoadConfigFile(const std::string& _sFileName, const std::string& _sExt);
  static std::optional<std::vector<uint8_t>> LoadLuaFile(const std::string& _sFileName);
  // MD5 of the table's text, 32 lower-case hex digits.
  static std::string GetConfigFileMD5(const std::string& _sConfigName);
  static std::string GetConfigVariantName();
  static bool CheckAndListenLoadFinish(std::function<void()> act);

 private:
  struct Request {
    ObjectCallback callback;
    std::string countedName;  // the preload reference this request took, if any
    bool cancelled = false;
    bool countReturned = false;  // cancelled, and a release of the name since gave its count back
  };
  // Counts one preload reference.
  static void CountUp(const std::string& name, bool isPool, bool cache);
  static int AddRequest(ObjectCallback callback, std::string countedName);
  static void RequestTemplate(const std::string& name, int id, bool counted);
  // Keeps or gives back the bundle hold that an arriving counted load of `name` took (`held`: it took one).
  static void SettleHold(const std::string& name, bool held);
  // Answers request `id`; an id no longer pending is ignored (its hold was settled on arrival).
  static void Deliver(int id, engine::Object* obj);
  static GameBase::PoolCtrl* SpawnActor(engine::Object* pool, const std::string& name, float x, float y, float z,
                                        float dirX, float dirY, int formationId, int forceId, int modelScale);

  static std::map<std::string, PreloadCount> m_kPreloadDict;
  static std::map<int, Request> m_kCallBackDict;
  static int m_iCallBackID;
  static engine::Ref<ResourceManager> m_instance;
  static std::string m_ResourceVersionFileVar;

  bool m_bIsResourceLoadOk = false;
  bool m_bIsResourceLoading = false;
};

template <class T>
T* ResourceManager::LoadFromLocalRes(const std::string& _sName) {
  return engine::Resources::Load<T>(_sName);
}

template <class T>
T* ResourceManager::LoadAllFromLocalRes(const std::string& _sName, int _iIndex) {
  std::vector<T*> all;
  for (engine::Asset* asset : engine::Resources::LoadAll(_sName))
    if (T* t = dynamic_cast<T*>(asset)) all.push_back(t);
  return _iIndex >= 0 && _iIndex < static_cast<int>(all.size()) ? all[static_cast<size_t>(_iIndex)] : nullptr;
}
