/*
 * Reads assets out of loaded bundles, at once or over several frames, and maps prefab, sprite,
 * audio, scene, config and Lua names to bundle and asset names. An asynchronous request first gets
 * its bundle through LoadAssetBundle, then takes the asset from the LoadedAB cache or queues an
 * AssetLoad in m_AssetLoadList, which UpdateAssetLoad must be called repeatedly to finish. The
 * synchronous path starts no bundle load: it reads from bundles already loaded, and otherwise logs
 * an error and returns null. Both paths share the cache of the LoadedAB, keyed by lower-case asset
 * name.
 */
#include "delivery/bundles/AssetBundleModule.h"

#include "delivery/DeliveryConst.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "frame/AppFacade.h"
#include "frame/GameManager.h"
#include "frame/ManagerName.h"
#include "frame/ModuleName.h"
#include "frame/LuaManager.h"
#include "frame/BattleStage.h"
#include "frame/PoolModule.h"
#include "ui/UIManager.h"

#include <algorithm>

namespace {

// The characters go through unsigned char because std::tolower is undefined for negative values
// other than EOF, which a plain char can hold for bytes above 127.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The size test comes first because the subtraction is unsigned and would wrap round when s is
// shorter than end.
bool endsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// "Config/" + name as file paths: a name that begins with "/" stands alone.
std::string configPath(const std::string& name) { return !name.empty() && name[0] == '/' ? name : "Config/" + name; }

std::function<void(engine::GameObject*)>& timeLineInitializer() {
  static std::function<void(engine::GameObject*)> init;
  return init;
}

}  // namespace

// A new function replaces the former one, and an empty one switches the step off, since
// InitializeTimeLineSync tests it before the call.
void AssetBundleModule::SetTimeLineInitializer(std::function<void(engine::GameObject*)> init) {
  timeLineInitializer() = std::move(init);
}

// --- AssetLoad and the bundle's asset cache

AssetLoad::AssetLoad(std::string _sAssetName, std::shared_ptr<engine::AssetBundle> _kBundle, engine::AssetType _Type,
                     AssetLoadCallBack _kCallBack)
    : name(lower(_sAssetName)), m_kBundle(std::move(_kBundle)) {
  m_kCallBack.Add(std::move(_kCallBack));
  m_kAssetBundleRequest = m_kBundle->LoadAssetAsync(_sAssetName, _Type);
}

// A load without a request counts as done, so that it reaches OnFinish and answers null instead of
// staying in the queue.
bool AssetLoad::IsDone() { return !m_kAssetBundleRequest || m_kAssetBundleRequest->isDone(); }

// The asset is read before the request is dropped, and the callbacks move to a local list before
// they run. By the time outside code is called, this object holds neither the request nor the
// bundle.
void AssetLoad::OnFinish() {
  engine::Asset* asset = m_kAssetBundleRequest ? m_kAssetBundleRequest->asset() : nullptr;
  CallBackList<engine::Asset*> callbacks = std::move(m_kCallBack);
  m_kAssetBundleRequest.reset();
  m_kBundle.reset();
  callbacks(asset);
}

// A cached entry is used only while it still points to an asset; otherwise the bundle is read
// again and CacheAsset refreshes the entry. The type is not part of the key, so it matters only
// for the read itself, not for a cache hit.
engine::Asset* LoadedAB::GetAsset(const std::string& _sAssetName, engine::AssetType _Type) {
  std::string key = lower(_sAssetName);
  if (auto it = m_kObjects.find(key); it != m_kObjects.end() && it->second) return it->second.Get();
  engine::Asset* asset = m_kBundle ? m_kBundle->LoadAsset(_sAssetName, _Type) : nullptr;
  CacheAsset(key, asset);
  return asset;
}

// On a cache hit the callback runs before the return and the result is null, so there is nothing
// to queue. An AssetLoad comes back only when a read was started.
std::shared_ptr<AssetLoad> LoadedAB::GetAssetAsync(const std::string& _sAssetName, AssetLoadCallBack _kCallBack,
                                                   engine::AssetType _Type) {
  std::string key = lower(_sAssetName);
  if (auto it = m_kObjects.find(key); it != m_kObjects.end() && it->second) {
    if (_kCallBack) _kCallBack(it->second.Get());
    return nullptr;
  }
  if (!m_kBundle) return nullptr;
  // The load holds this object weakly: if the LoadedAB is gone when the read ends, the asset is
  // not cached, but the callback still receives it. weak_from_this works only while a shared_ptr
  // owns the object.
  std::weak_ptr<LoadedAB> self = weak_from_this();
  return std::make_shared<AssetLoad>(_sAssetName, m_kBundle, _Type,
                                     [self, key, cb = std::move(_kCallBack)](engine::Asset* asset) {
                                       if (auto lab = self.lock()) lab->CacheAsset(key, asset);
                                       if (cb) cb(asset);
                                     });
}

// Null is not stored, so a failed read is tried again on the next request. "Icon" and "icon" are
// one name, and the first asset cached under it stays; only an entry that has become empty is
// overwritten.
void LoadedAB::CacheAsset(const std::string& _sAssetName, engine::Asset* obj) {
  if (!obj) return;
  auto [it, added] = m_kObjects.emplace(lower(_sAssetName), obj);
  if (!added && !it->second) it->second = obj;
}

void LoadedAB::LoadAllAssets() {
  if (!m_kBundle) return;
  for (engine::Asset* asset : m_kBundle->LoadAllAssets()) CacheAsset(asset->Name(), asset);
}

// --- the module's asset loads

void AssetBundleModule::LoadAssetBundleAsync(const std::string& _sAssetBundleName, const std::string& _sAssetName,
                                             LoadedABType _elab, AssetLoadCallBack _Action,
                                             const std::string& _sReferenceKey, engine::AssetType _Type,
                                             bool _bUnloadMode) {
  // The name is remapped before it goes into the load and the pending key, so requests that lead
  // to the same variant share one entry. An empty reference key makes RootReference the holder.
  std::string bundle = RemapVariantName(_sAssetBundleName);
  std::string key = _sReferenceKey.empty() ? RootReference : _sReferenceKey;
  LoadAssetBundle(bundle, key, _elab,
                  [this, bundle, asset = _sAssetName, action = std::move(_Action), _Type, _bUnloadMode](LoadedAB* lab) {
                    // A bundle that could not be loaded answers every asset request with null.
                    if (!lab) {
                      if (action) action(nullptr);
                      return;
                    }
                    // The flag goes one way here: a request with false clears UnloadMode, and a
                    // later one with true does not set it again.
                    if (!_bUnloadMode) lab->UnloadMode = false;
                    if (!action) return;
                    // An empty asset name asks for the bundle alone. The null answer is the same
                    // as for a bundle that failed, so such callers learn only that the load has
                    // ended.
                    if (asset.empty()) {
                      action(nullptr);
                      return;
                    }
                    // Two requests for one asset share a single read: bundle "ui_main" and asset
                    // "Icon" give the key "ui_main.Icon", and the second request only adds its
                    // callback.
                    std::string loadKey = bundle + "." + asset;
                    if (AssetLoad* pending = m_AssetLoadList.Find(loadKey)) {
                      pending->AddCallBack(action);
                      return;
                    }
                    if (auto load = lab->GetAssetAsync(asset, action, _Type)) m_AssetLoadList.Put(loadKey, load);
                  });
}

void AssetBundleModule::UpdateAssetLoad() {
  if (m_AssetLoadList.Empty()) return;
  for (const std::string& key : m_AssetLoadList.Keys()) {
    AssetLoad* load = m_AssetLoadList.Find(key);
    if (!load || !load->IsDone()) continue;
    // The load leaves the list before its callbacks run, so a callback that asks for the same
    // asset does not join a load that has already ended. The shared pointer keeps the load alive
    // meanwhile.
    std::shared_ptr<AssetLoad> taken = m_AssetLoadList.Take(key);
    // A standard exception from a callback is logged here, so the other finished loads still get
    // their turn.
    try {
      taken->OnFinish();
    } catch (const std::exception& e) {
      engine::LogError(e.what());
      engine::LogError(std::string("[UpdateAssetLoad]asset load callback of ") + key);
    }
  }
  OnResLoadFinish();
}

engine::Asset* AssetBundleModule::LoadAssetBundleSync(const std::string& _sAssetBundleName,
                                                      const std::string& _sAssetName,
                                                      const std::string& _sReferenceKey) {
  std::string bundle = RemapVariantName(_sAssetBundleName);
  if (LoadedAB* lab = GetLoadedAssetBundle(bundle, "")) {
    // The holder is taken only for an asset actually read, so a failed read leaves none to give back.
    engine::Asset* asset = lab->GetAsset(_sAssetName);
    if (asset && !_sReferenceKey.empty()) lab->AddDependenciesBy(_sReferenceKey);
    return asset;
  }
  engine::LogError("[LoadAssetBundleSync]must preload before use this method:" + bundle + "," + _sAssetName);
  if (auto* lua = AppFacade::Instance().GetManager<LuaManager>("LuaManager"))
    lua->DoString("Debug.LogWarning(debug.traceback())");
  return nullptr;
}

// The file name serves as the asset name and its lower-case form as the bundle name: "Hero" is
// read from bundle "hero". The cast gives null both for a missing asset and for one of another
// kind.
void AssetBundleModule::LoadPrefabAsync(const std::string& _sFileName,
                                        std::function<void(engine::GameObjectTemplate*)> _CallBack,
                                        const std::string& _sReferenceKey) {
  LoadAssetBundleAsync(
      lower(_sFileName), _sFileName, LoadedABType::UNLOAD_BY_DEPENDENCES,
      [cb = std::move(_CallBack)](engine::Asset* a) {
        if (cb) cb(dynamic_cast<engine::GameObjectTemplate*>(a));
      },
      _sReferenceKey, engine::AssetType::Template);
}

engine::GameObjectTemplate* AssetBundleModule::LoadPrefabSync(const std::string& _sFileName,
                                                              const std::string& _sReferenceKey) {
  return dynamic_cast<engine::GameObjectTemplate*>(LoadAssetBundleSync(lower(_sFileName), _sFileName, _sReferenceKey));
}

void AssetBundleModule::LoadSprite(int _kType, int _iID, std::function<void(engine::SpriteAsset*)> _CallBack,
                                   bool _bUnloadMode) {
  UIManager* ui = UIManager::GetInst();
  const UIABConfigClass* entry = ui ? ui->GetUIConfig(_kType, _iID) : nullptr;
  if (!entry) return;
  std::string bundle = lower(entry->ABName());
  LoadAssetBundleAsync(
      bundle, entry->AssetName(), LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE,
      [bundle, asset = entry->AssetName(), cb = std::move(_CallBack)](engine::Asset* a) {
        auto* sprite = dynamic_cast<engine::SpriteAsset*>(a);
        // A missing asset or one of another kind is logged, yet the callback still runs, with
        // null.
        if (!sprite) engine::LogError("[LoadSprite] sprite load error:" + bundle + "," + asset);
        if (cb) cb(sprite);
      },
      "", engine::AssetType::Sprite, _bUnloadMode);
}

void AssetBundleModule::LoadBGM(const std::string& _sFileName, std::function<void(engine::AudioAsset*)> _CallBack) {
  LoadAssetBundleAsync(
      lower(_sFileName), _sFileName, LoadedABType::UNLOAD_BY_DEPENDENCES,
      [cb = std::move(_CallBack)](engine::Asset* a) {
        if (cb) cb(dynamic_cast<engine::AudioAsset*>(a));
      },
      "", engine::AssetType::Audio);
}

// The sound bundle must be loaded beforehand, as PreloadSE does; until then a call logs an error
// and returns null.
engine::AudioAsset* AssetBundleModule::LoadSE(const std::string& _sFileName) {
  return dynamic_cast<engine::AudioAsset*>(LoadAssetBundleSync(DeliveryConst::kAudioSeBundle, _sFileName, ""));
}

void AssetBundleModule::LoadSceneAsync(const std::string& _sSceneName, std::function<void()> _CallBack) {
  LoadAssetBundleAsync(
      lower(_sSceneName), "", LoadedABType::UNLOAD_BY_DEPENDENCES,
      [cb = std::move(_CallBack)](engine::Asset*) {
        if (cb) cb();
      },
      "");
}

// The folder picks the bundle and the last part the asset. "Config/ui/menu" with ".lua" gives
// bundle "Lua_Config_ui" and asset "menu.lua.bytes"; "main" has no folder and is read as
// "main.lua.bytes" from bundle "Lua". An extension already present is not added twice.
engine::TextAsset* AssetBundleModule::GetTextAsset(const std::string& _sFileName, const std::string& _sExtName) {
  std::string bundle = "Lua";
  std::string name = _sFileName;
  size_t last = _sFileName.rfind('/');
  // With a slash only at the start, as in "/boot", there is no folder to cut off: the bundle stays
  // "Lua" and the slash stays in the asset name.
  if (last != std::string::npos && last > 0) {
    std::string folder = _sFileName.substr(0, last);
    std::replace(folder.begin(), folder.end(), '/', '_');
    bundle = "Lua_" + folder;
    name = _sFileName.substr(last + 1);
  }
  if (!endsWith(name, _sExtName)) name += _sExtName;
  return dynamic_cast<engine::TextAsset*>(LoadAssetBundleSync(bundle, name + ".bytes", ""));
}

std::optional<std::vector<uint8_t>> AssetBundleModule::LoadConfigFile(const std::string& _sFileName,
                                                                      const std::string& _sExtName) {
  engine::TextAsset* text = GetTextAsset(_sFileName, _sExtName);
  // Nullopt means that no such text asset was found; an empty file gives an empty vector instead.
  if (!text) return std::nullopt;
  return text->bytes();
}

std::optional<std::string> AssetBundleModule::LoadStringFromConfigFile(const std::string& _sFileName,
                                                                       const std::string& _sExtName) {
  engine::TextAsset* text = GetTextAsset(_sFileName, _sExtName);
  if (!text) return std::nullopt;
  return text->text();
}

std::optional<std::vector<uint8_t>> AssetBundleModule::LoadConfig(const std::string& _sFileName,
                                                                  const std::string& _sExt) {
  return LoadConfigFile(configPath(_sFileName), _sExt);
}

std::optional<std::vector<uint8_t>> AssetBundleModule::LoadConfigBytes(const std::string& _sFileName,
                                                                       const std::string& _sExt) {
  return LoadConfigFile(configPath(_sFileName), _sExt);
}

std::optional<std::string> AssetBundleModule::LoadConfigString(const std::string& _sFileName,
                                                               const std::string& _sExt) {
  return LoadStringFromConfigFile(configPath(_sFileName), _sExt);
}

std::optional<std::vector<uint8_t>> AssetBundleModule::LoadLua(const std::string& _sFileName) {
  return LoadConfigFile(_sFileName, ".lua");
}

std::shared_ptr<GameBase::GameObjectPool> AssetBundleModule::PreloadPrefabSync(const std::string& _sPrefabName,
                                                                               PoolRootType _kRootType,
                                                                               engine::GameObject*) {
  auto* gameManager = AppFacade::Instance().GetManager<GameManager>(ManagerName::Game);
  auto* pools = gameManager ? gameManager->FindGameModule<GameBase::PoolModule>(ModuleName::Pool) : nullptr;
  if (!pools) return nullptr;
  BattleStage& stage = BattleStage::Get();
  // Only ACTOR pools hang under the actor root; every other root type goes under the skill root.
  engine::GameObject* parent = _kRootType == PoolRootType::ACTOR ? stage.GetActorRoot() : stage.GetSkillRoot();
  return pools->CreatePool(_sPrefabName, nullptr, 1, false, parent, &AssetBundleModule::InitializeTimeLineSync);
}

void AssetBundleModule::InitializeTimeLineSync(engine::GameObject* _kObject) {
  if (_kObject && timeLineInitializer()) timeLineInitializer()(_kObject);
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { timeLineInitializer() = nullptr; });
}  // namespace
