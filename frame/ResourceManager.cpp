/*
 * Loads templates, pools and battle actors out of bundles and balances two kinds of reference: the
 * callers' count per name in m_kPreloadDict, and the one loader hold kept for a counted name. A
 * counted load counts up, registers a request, then asks BundleLoader; the answer first settles
 * the bundle hold and then goes to the request's callback, which may build a pool and spawn from
 * it. Closing a counted request only marks it, so its count is dealt with later, when the answer
 * or a release comes. Config, script and version reads take no preload count.
 */
#include "frame/ResourceManager.h"

#include "engine/assets/AssetBundleManifest.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "frame/AppFacade.h"
#include "frame/BundleLoader.h"
#include "frame/GameManager.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"
#include "frame/ModuleName.h"
#include "frame/MyComponentCtrl.h"
#include "frame/BaseLoad.h"
#include "frame/BattleStage.h"
#include "frame/PoolCtrl.h"
#include "frame/PoolModule.h"

#include <sstream>

std::map<std::string, ResourceManager::PreloadCount> ResourceManager::m_kPreloadDict;
std::map<int, ResourceManager::Request> ResourceManager::m_kCallBackDict;
int ResourceManager::m_iCallBackID = 0;
engine::Ref<ResourceManager> ResourceManager::m_instance;
std::string ResourceManager::m_ResourceVersionFileVar;

namespace {

constexpr const char* kHolder = "_ResourceManager";
constexpr const char* kConfigExt = ".json";

// Null while there is no game manager or no pool module, so callers test the result before using
// it.
GameBase::PoolModule* Pools() {
  auto* gm = AppFacade::Instance().GetManager<GameManager>(ManagerName::Game);
  return gm ? gm->FindGameModule<GameBase::PoolModule>(ModuleName::Pool) : nullptr;
}

void LogScriptTrace(const char* chunk) {
  if (LuaManager* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua)) lua->DoString(chunk);
}

// Falls back to 0 without a running engine, so counting up works then too.
double RealTime() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->Time().realtimeSinceStartup : 0.0;
}

// Matches the text anywhere in the name, case-sensitively. It decides both whether LoadPrefabAsync
// counts a name and how ReleaseResource treats a name without an entry, so the two must share this
// test.
bool IsPanel(const std::string& name) { return name.find("_Panel") != std::string::npos; }

engine::GameObject* PoolRoot(PoolRootType type) {
  BattleStage& n = BattleStage::Get();
  return type == PoolRootType::ACTOR ? n.GetActorRoot() : n.GetSkillRoot();
}

// The loader's pooled preload: the name's pool, its template read again from the now loaded bundle under
// "_Pool", one instance made ahead, each new instance's timeline commands preloaded.
std::shared_ptr<GameBase::GameObjectPool> PreloadPrefabSync(const std::string& name, PoolRootType type) {
  GameBase::PoolModule* pools = Pools();
  if (!pools) return nullptr;
  // The count, parent and initializer only matter when this call makes the pool; a pool already
  // there comes back with its first settings.
  return pools->CreatePool(name, nullptr, 1, false, PoolRoot(type),
                           [](engine::GameObject* o) { BattleStage::Get().InitializeTimeLineSync(o); });
}

std::string Trim(std::string s) {
  const char* space = " \t\r\n";
  s.erase(0, s.find_first_not_of(space));
  s.erase(s.find_last_not_of(space) + 1);
  return s;
}

}  // namespace

// An existing instance wins, so `root` counts only on the call that creates it. Without a running
// engine nothing is created and the result is null.
ResourceManager* ResourceManager::GetInst(engine::GameObject* root) {
  if (m_instance) return m_instance.Get();
  if (!engine::Engine::Current()) return nullptr;
  ResourceManager* instance = root ? MyComponentCtrl::Attach<ResourceManager>(kHolder, false, root, true, true)
                                   : MyComponentCtrl::Attach<ResourceManager>(kHolder, true, nullptr, true, true);
  m_instance = instance;
  return instance;
}

void ResourceManager::Reset() {
  m_kCallBackDict.clear();
  m_iCallBackID = 0;
  m_kPreloadDict.clear();
}

void ResourceManager::ResetProcessState() {
  Reset();
  m_ResourceVersionFileVar.clear();
}

void ResourceManager::LoadResource(std::function<void()> _InitOK) {
  if (m_bIsResourceLoadOk) {
    if (_InitOK) _InitOK();
    return;
  }
  if (m_bIsResourceLoading) return;
  m_bIsResourceLoading = true;
  // The base load can finish after this component is gone, so the callback holds a Ref and tests
  // it before touching any member.
  engine::Ref<ResourceManager> self(this);
  BaseLoad::Get().StartBaseLoad([self, done = std::move(_InitOK)] {
    if (!self) return;
    // The flags change before `done` runs, so a LoadResource call made from inside `done` is
    // answered at once instead of being dropped as a request during loading. The UI config is also
    // loaded before `done`.
    self->m_bIsResourceLoadOk = true;
    self->m_bIsResourceLoading = false;
    BaseLoad::Get().LoadUIConfig();
    if (done) done();
  });
}

// ---------------------------------------------------------------- request ids and preload counts

int ResourceManager::AddRequest(ObjectCallback callback, std::string countedName) {
  // Incremented before use, so the first id after a reset is 1 and 0 is not handed out as a first
  // id.
  ++m_iCallBackID;
  m_kCallBackDict[m_iCallBackID] = Request{std::move(callback), std::move(countedName)};
  return m_iCallBackID;
}

// Registers without a counted name, so CloseCallBack erases such a request outright and DoCallBack
// then finds no id.
int ResourceManager::AddCallBack(ObjectCallback callback) { return AddRequest(std::move(callback), {}); }

// For answers of uncounted loads, whose loader reference belongs to the receiver. When the id is
// gone nobody will take that reference over, so it goes back here under the same empty key the
// load used.
void ResourceManager::DoCallBack(int _iID, const std::string& _sName, engine::Object* obj) {
  if (!m_kCallBackDict.count(_iID)) {
    BundleLoader::Get().ReleaseResource(_sName, "");
    return;
  }
  Deliver(_iID, obj);
}

void ResourceManager::Deliver(int id, engine::Object* obj) {
  auto it = m_kCallBackDict.find(id);
  if (it == m_kCallBackDict.end()) return;
  // The request is moved out and erased before anything is called. The callback or ReleaseResource
  // may add, close or walk requests, which would otherwise touch this entry while it is in use,
  // and a second answer for the id finds nothing.
  Request request = std::move(it->second);
  m_kCallBackDict.erase(it);
  if (request.cancelled) {
    // A cancelled counted load gives its preload count back, unless a release after the cancel already did.
    if (!request.countReturned) ReleaseResource(request.countedName);
    return;
  }
  if (request.callback) request.callback(obj);
}

void ResourceManager::CloseCallBack(int _iID) {
  auto it = m_kCallBackDict.find(_iID);
  if (it == m_kCallBackDict.end() || it->second.cancelled) return;
  // An uncounted request is forgotten: its answer gives the bundle's default reference back.
  if (it->second.countedName.empty()) {
    m_kCallBackDict.erase(it);
    return;
  }
  // A counted request stays in the map because its count is still outstanding. Dropping the
  // callback frees what it captured now, rather than when the answer arrives.
  it->second.cancelled = true;
  it->second.callback = nullptr;
}

void ResourceManager::CountUp(const std::string& name, bool isPool, bool cache) {
  auto [it, made] = m_kPreloadDict.try_emplace(name);
  PreloadCount& entry = it->second;
  // The cache flag is fixed by the load that creates the entry, while isPool can only turn on. A
  // plain load followed by a pooled load of one name gives count 2 with isPool true, so the last
  // release clears the pool.
  if (made) entry.cache = cache;
  ++entry.count;
  entry.time = RealTime();
  if (isPool) entry.isPool = true;
}

void ResourceManager::SettleHold(const std::string& name, bool held) {
  // Every load that loaded the bundle holds it once under the loader's root key. A counted name keeps the
  // first such hold until its last release, with or without a template in the bundle (a scene bundle has
  // none and the scripts still hold it); every later hold goes back as it arrives. A load the loader could
  // not bring in holds nothing, so nothing goes back.
  if (!held) return;
  // Two loads of one name give count 2 and two loader holds. The first arrival sets `held`, the
  // second gives its hold back, and after two releases the loader gets the remaining one back.
  auto it = m_kPreloadDict.find(name);
  if (it != m_kPreloadDict.end() && !it->second.held) it->second.held = true;
  else BundleLoader::Get().ReleaseResource(name, "");
}

void ResourceManager::RequestTemplate(const std::string& name, int id, bool counted) {
  BundleLoader::Get().LoadPrefabAsync(
      name,
      [id, name, counted](engine::GameObjectTemplate* prefab, bool held) {
        if (!counted) {
          DoCallBack(id, name, prefab);
          return;
        }
        // Settled before delivery, so the entry already owns its hold when the callback runs, and
        // a callback that releases the name gives the bundle back through ReleaseResource.
        // `prefab` may be null while `held` is true.
        SettleHold(name, held);
        Deliver(id, prefab);
      },
      "");
}

int ResourceManager::LoadPrefabAsync(const std::string& assetName, ObjectCallback func) {
  bool counted = !IsPanel(assetName);
  // Counted before the request goes out: an answer that found no entry would make SettleHold
  // return the bundle at once. RequestTemplate must be told the same `counted` value as the
  // request.
  if (counted) CountUp(assetName, false, false);
  int id = AddRequest(std::move(func), counted ? assetName : std::string());
  RequestTemplate(assetName, id, counted);
  return id;
}

engine::GameObjectTemplate* ResourceManager::LoadPrefabSync(const std::string& assetName) {
  return BundleLoader::Get().LoadPrefabSync(assetName, "");
}

int ResourceManager::LoadPrefabAsyncAndCreatePool(const std::string& _sPrefabName, ObjectCallback _Action,
                                                  PoolRootType _kRootType, bool _bIsCache) {
  // Pooled loads are counted for every name, including those containing "_Panel", unlike
  // LoadPrefabAsync.
  CountUp(_sPrefabName, true, _bIsCache);
  std::string name = _sPrefabName;
  int id = AddRequest(
      [name, _kRootType, action = std::move(_Action)](engine::Object*) {
        // The pool module reads the template again (and logs when it cannot); an existing pool of the
        // name is handed back even when this load failed.
        std::shared_ptr<GameBase::GameObjectPool> pool = PreloadPrefabSync(name, _kRootType);
        if (action) action(pool.get());
      },
      _sPrefabName);
  RequestTemplate(_sPrefabName, id, true);
  return id;
}

void ResourceManager::PreloadPrefabListAsync(const std::vector<std::pair<std::string, PoolRootType>>& list,
                                             ObjectCallback callback) {
  // Each entry takes its own count, so a name listed twice needs two releases. The ids are
  // dropped, so callers get no handle for cancelling these loads.
  for (const auto& [name, type] : list) LoadPrefabAsyncAndCreatePool(name, callback, type, true);
}

GameBase::PoolCtrl* ResourceManager::SpawnActor(engine::Object* poolObject, const std::string& name, float x, float y,
                                                float z, float dirX, float dirY, int formationId, int forceId,
                                                int modelScale) {
  auto* pool = dynamic_cast<GameBase::GameObjectPool*>(poolObject);
  if (!pool) {
    engine::LogError("CreateActor:kPool == null");
    return nullptr;
  }
  // The 2D direction lies on the ground plane: dirY becomes z, so (0, 1) faces along +z.
  engine::GameObject* instance = pool->Spawn({x, y, z}, engine::math::LookRotation({dirX, 0.f, dirY}));
  if (!instance) {
    engine::LogError("CreateActor Spawn failed:{}", name);
    return nullptr;
  }
  // The scale is a percentage: 100 keeps the template's unit size and 150 gives 1.5 on all three
  // axes.
  float scale = static_cast<float>(modelScale) / 100.f;
  instance->GetTransform().SetLocalScale({scale, scale, scale});
  GameBase::PoolModule* pools = Pools();
  // The shared pointer is looked up again by name because the argument is a plain pointer. Holding
  // it weakly keeps an actor from prolonging its pool's life; once the pool is gone the give-back
  // function returns false.
  std::weak_ptr<GameBase::GameObjectPool> weak = pools ? pools->GetPool(pool->Name()) : nullptr;
  return BattleStage::Get().AttachActor(instance, formationId, forceId, [weak](engine::GameObject* o) {
    auto p = weak.lock();
    return p && p->UnSpawn(o);
  });
}

GameBase::PoolCtrl* ResourceManager::LoadPrefabSyncAndCreateActorCtrl(int _iFormationID, int _iForceID, float _fPosX,
                                                                      float _fPosY, float _fPosZ, float _fDirX,
                                                                      float _fDirY, const std::string& _sPrefabName,
                                                                      int _iModelScale) {
  GameBase::PoolModule* pools = Pools();
  // A missing pool is only reported here. CreatePool below still tries to make one from the
  // bundle, and null is returned only if that fails too. This path takes no preload count.
  if (!pools || !pools->CheckPoolExist(_sPrefabName)) {
    engine::LogError("[LoadPrefabSyncAndCreateActorCtrl]pool not exist:{}", _sPrefabName);
    LogScriptTrace("Debug.LogError(debug.traceback())");
  }
  std::shared_ptr<GameBase::GameObjectPool> pool =
      pools ? pools->CreatePool(_sPrefabName, nullptr, 1, false, PoolRoot(PoolRootType::ACTOR), nullptr) : nullptr;
  if (!pool) {
    engine::LogError("CreateActor:kPool == null");
    return nullptr;
  }
  return SpawnActor(pool.get(), _sPrefabName, _fPosX, _fPosY, _fPosZ, _fDirX, _fDirY, _iFormationID, _iForceID,
                    _iModelScale);
}

int ResourceManager::LoadPrefabAsyncAndCreateActorCtrl(int _iFormationID, int _iForceID, float _fPosX, float _fPosY,
                                                       float _fPosZ, float _fDirX, float _fDirY,
                                                       const std::string& _sPrefabName, int _iModelScale,
                                                       ObjectCallback _Action) {
  std::string name = _sPrefabName;
  // Cancelling the spawn gives back the preload reference its pooled load takes.
  int spawnId = AddRequest(
      [=, action = std::move(_Action)](engine::Object* pool) {
        if (!dynamic_cast<GameBase::GameObjectPool*>(pool)) {
          engine::LogError("CreateActor:kPool == null");
          if (action) action(nullptr);
          return;
        }
        GameBase::PoolCtrl* actor =
            SpawnActor(pool, name, _fPosX, _fPosY, _fPosZ, _fDirX, _fDirY, _iFormationID, _iForceID, _iModelScale);
        // A null actor is not reported through the callback; SpawnActor logs a failed spawn, and
        // only a missing pool is answered with null above.
        if (actor && action) action(actor);
      },
      _sPrefabName);
  LoadPrefabAsyncAndCreatePool(
      _sPrefabName, [spawnId](engine::Object* pool) { Deliver(spawnId, pool); }, PoolRootType::ACTOR, false);
  return spawnId;
}

void ResourceManager::ReleaseResource(const std::string& _sAssetBundleName) {
  auto it = m_kPreloadDict.find(_sAssetBundleName);
  if (it == m_kPreloadDict.end()) {
    // Panels loaded through LoadPrefabAsync have no entry, so their release goes straight to the
    // loader.
    if (IsPanel(_sAssetBundleName)) {
      BundleLoader::Get().ReleaseResource(_sAssetBundleName, "");
    } else {
      engine::LogError("[ReleaseResource]not preload this assetbundle:{}", _sAssetBundleName);
      LogScriptTrace("Debug.LogWarning(debug.traceback())");
    }
    return;
  }
  // A release that follows a cancel gives the cancelled request's count back, so that request's late
  // answer does not spend another holder's count.
  for (auto& [id, request] : m_kCallBackDict) {
    // One load closed and then released before its answer: the release marks the request and
    // erases the entry. The late answer returns its bundle hold and, seeing the mark, does not
    // release the name again.
    if (request.cancelled && !request.countReturned && request.countedName == _sAssetBundleName) {
      request.countReturned = true;
      break;
    }
  }
  if (it->second.count > 1) {
    --it->second.count;
    return;
  }
  // Both flags are copied out because the erase invalidates the entry. The pool is cleared before
  // the name's bundle hold goes back, so its instances do not outlast that hold.
  bool isPool = it->second.isPool, held = it->second.held;
  m_kPreloadDict.erase(it);
  GameBase::PoolModule* pools = Pools();
  if (isPool && pools && pools->CheckPoolExist(_sAssetBundleName)) pools->Clear(true, _sAssetBundleName);
  // A name released before its bundle arrived has no hold yet: the arriving load gives its own back.
  if (held) BundleLoader::Get().ReleaseResource(_sAssetBundleName, "");
}

void ResourceManager::ClearPoolByList(const std::vector<std::string>& names) {
  GameBase::PoolModule* pools = Pools();
  // Names are picked before any release, since a last release clears its pool. A name listed twice
  // is therefore released twice, even if the first release removes the pool.
  std::vector<std::string> withPool;
  for (const std::string& name : names)
    if (pools && pools->CheckPoolExist(name)) withPool.push_back(name);
  for (const std::string& name : withPool) ReleaseResource(name);
}

void ResourceManager::Print() const {
  for (const auto& [name, entry] : m_kPreloadDict) engine::Log("[m_kPreloadDict]{}", name);
}

// ---------------------------------------------------------------- built-in assets

engine::GameObjectTemplate* ResourceManager::LoadPrefabFromResource(const std::string& _sPath) {
  return engine::Resources::Load<engine::GameObjectTemplate>(_sPath, engine::AssetType::Template);
}

std::string ResourceManager::GetResourceSaveVersion() {
  // Only a non-empty version is kept, so a missing or blank asset is looked up again on the next
  // call.
  if (m_ResourceVersionFileVar.empty()) {
    if (auto* text = engine::Resources::Load<engine::TextAsset>(BVFileName, engine::AssetType::Text))
      m_ResourceVersionFileVar = Trim(text->text());
  }
  return m_ResourceVersionFileVar;
}

std::string ResourceManager::GetResourceSaveLastVersion() {
  std::vector<std::string> parts;
  std::stringstream in(GetResourceSaveVersion());
  for (std::string part; std::getline(in, part, '.');) parts.push_back(part);
  return parts.size() >= 4 ? parts[3] : "0";
}

// ---------------------------------------------------------------- config and script files

std::optional<std::vector<uint8_t>> ResourceManager::LoadMultiVersionConfigBytes(const std::string& configName) {
  return BundleLoader::Get().LoadConfigBytes(configName, kConfigExt);
}

std::optional<std::vector<uint8_t>> ResourceManager::LoadMultiLngConfigBytes(const std::string& configName) {
  return LoadMultiVersionConfigBytes(configName);
}

std::optional<std::string> ResourceManager::LoadMultiLngConfig(const std::string& configName) {
  auto bytes = LoadMultiVersionConfigBytes(configName);
  if (!bytes) return std::nullopt;
  // Bytes are copied one for one, with no conversion of the text encoding.
  return std::string(bytes->begin(), bytes->end());
}

// Same read as LoadMultiLngConfig, but a missing config is logged here.
std::optional<std::string> ResourceManager::LoadMultiVersionConfig(const std::string& configName) {
  auto text = LoadMultiLngConfig(configName);
  if (!text) engine::LogError("LoadMultiVersionConfigBytes找不到配置：{}", configName);
  return text;
}

std::optional<std::string> ResourceManager::LoadConfig(const std::string& configName) {
  BundleLoader& loader = BundleLoader::Get();
  // An empty string here means the loader is not there yet; none comes only from the loader's own
  // read.
  if (!loader.Exists()) return std::string();
  return loader.LoadConfigString(configName, kConfigExt);
}

std::optional<std::vector<uint8_t>> ResourceManager::LoadConfigFile(const std::string& _sFileName,
                                                                    const std::string& _sExt) {
  return BundleLoader::Get().LoadConfigBytes(_sFileName, _sExt);
}

std::optional<std::vector<uint8_t>> ResourceManager::LoadLuaFile(const std::string& _sFileName) {
  return BundleLoader::Get().LoadLua(_sFileName);
}

std::string ResourceManager::GetConfigFileMD5(const std::string& _sConfigName) {
  // A missing config is hashed as empty text, so callers get a digest rather than an error.
  std::string text = LoadConfig(_sConfigName).value_or(std::string());
  return engine::Hash128::Md5(text.data(), text.size()).ToString();
}

std::string ResourceManager::GetConfigVariantName() { return BundleLoader::Get().ConfigVariantName(); }

bool ResourceManager::CheckAndListenLoadFinish(std::function<void()> act) {
  return BundleLoader::Get().CheckAndListenLoadFinish(std::move(act));
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset =
    engine::ProcessState::OnReset([] { ResourceManager::ResetProcessState(); });
}  // namespace
