/*
 * Loads asset bundles asynchronously and keeps each one while reference keys hold it.
 * LoadAssetBundle queues the dependencies and then the bundle; Update turns finished requests into
 * LoadedAB objects once their dependencies are in the loaded table, then runs the waiting
 * callbacks. Releases meet in ReleaseOn, which drops a key and, when none is left, unloads the
 * bundle or parks it in the delay list for CheckDelayRemoveAB. Unloading gives back the keys the
 * bundle held on its direct dependencies, so one release can cascade. Initialize must run before
 * GetInst gives a module.
 */
#include "delivery/bundles/AssetBundleModule.h"

#include "delivery/DeliveryConst.h"
#include "delivery/scenes/SceneSchedulerNative.h"
#include "delivery/update/ResourceUpdateModule.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"

#include <algorithm>
#include <typeinfo>

namespace {

engine::Ref<AssetBundleModule>& instance() {
  static engine::Ref<AssetBundleModule> module;
  return module;
}

std::string& looseContent() {
  static std::string folder;
  return folder;
}

// Without a current engine the clock reads 0, so a delay set then ends at 15.
double realtimeNow() {
  engine::Engine* engine = engine::Engine::Current();
  return engine ? engine->Time().realtimeSinceStartup : 0;
}

bool isGCInThisLoading() { return SceneSchedulerNative::IsGCInThisLoading(); }

// A callback's exception must not end the pass: it is logged as two errors.
void logCallbackError(const std::string& first, const std::exception& e) {
  engine::LogError(first + e.what());
  engine::LogError(std::string("exception type: ") + typeid(e).name());
}

}  // namespace

AssetBundleReleaseMode AssetBundleModule::ReleaseMode = AssetBundleReleaseMode::IMMEDIATELY;

// --- LoadedAB

LoadedAB::LoadedAB(AssetBundleModule& module, std::shared_ptr<engine::AssetBundle> bundle,
                   const std::string& _sDependenciesBy, LoadedABType _eType)
    : name(bundle->name()), Type(_eType), m_kBundle(std::move(bundle)), module_(module) {
  // A bundle of the scene type gets two holders: with key "ui" the list becomes "ui" and
  // RootReference. It therefore stays until "ui" is released and the scene change has dropped the
  // root.
  AddDependenciesBy(_sDependenciesBy);
  if (Type == LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE && _sDependenciesBy != AssetBundleModule::RootReference)
    AddDependenciesBy(AssetBundleModule::RootReference);
  if (Type == LoadedABType::RESIDENT) LoadAllAssets();
}

// Ordinary keys are listed once per call, even when repeated, so two adds of "ui" need two
// releases. The root key is listed once and counted instead. Resident bundles record no keys,
// because ReleaseOn ignores them too.
void LoadedAB::AddDependenciesBy(const std::string& key) {
  if (Type == LoadedABType::RESIDENT) return;
  if (key == AssetBundleModule::RootReference) {
    if (std::find(m_kDependenciesBy.begin(), m_kDependenciesBy.end(), key) == m_kDependenciesBy.end())
      m_kDependenciesBy.push_back(key);
    // The scene type holds one uncounted root reference, which RemoveRootReference ends.
    if (Type != LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE) ++m_iRootReferenceCount;
    return;
  }
  if (key.empty()) {
    engine::LogError("[AddDependenciesBy]_sDependenciesBy is empty:" + name);
    return;
  }
  if (std::find(m_kDependenciesBy.begin(), m_kDependenciesBy.end(), key) != m_kDependenciesBy.end())
    engine::LogError("[AddDependenciesBy]already have this dependencies by, bundle:" + name +
                     ", dependencies by:" + key);
  m_kDependenciesBy.push_back(key);
}

void LoadedAB::RemoveDependenciesBy(const std::string& key) { module_.ReleaseOn(*this, key); }

void LoadedAB::RemoveRootReference() {
  if (Type != LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE)
    engine::LogError("[RemoveRootReference]this LoadedAB is not RELEASE_ROOT_ON_CHANGE_SCENE type,name:" + name);
  // The type must change first, because ReleaseOn ignores the root key on a scene-type bundle. If
  // no root was counted, the count goes from 0 to -1 and the key is erased; with 2 counted before
  // the type was set, it drops to 1 and the root stays.
  Type = LoadedABType::UNLOAD_BY_DEPENDENCES;
  RemoveDependenciesBy(AssetBundleModule::RootReference);
}

// With ignoreDepend false, this undoes LoadDependencies: the bundle's name is released as a key on
// each direct dependency, which may unload that one in turn. Pass true when the dependencies must
// be left alone, as in a full reset.
void LoadedAB::Unload(bool ignoreDepend) {
  const auto& manifest = module_.AssetBundleManifestObject();
  if (!ignoreDepend && manifest) {
    for (const std::string& dep : manifest->GetDirectDependencies(name)) {
      // The empty key makes this a plain lookup that adds no holder.
      if (LoadedAB* loaded = module_.GetLoadedAssetBundle(module_.RemapVariantName(dep), ""))
        loaded->RemoveDependenciesBy(name);
    }
  }
  m_kObjects.clear();
  m_kDependenciesBy.clear();
  if (m_kBundle) m_kBundle->Unload(UnloadMode);
}

// --- AssetBundleLoad

AssetBundleLoad::AssetBundleLoad(AssetBundleModule& module, const std::string& _sAssetBundleName,
                                 const std::string& _sDependenciesBy, LoadedABType _eType,
                                 AssetBundleLoadCallBack _kCallBack)
    : name(_sAssetBundleName), m_sDependenciesBy(_sDependenciesBy), m_eType(_eType), module_(module) {
  m_kCallBack.Add(std::move(_kCallBack));
  m_Operation = module.m_Sources.OpenAsync(name);
  const std::string& platform = ResourceUpdateModule::m_PlatformName;
  if (const auto& manifest = module.AssetBundleManifestObject()) {
    for (const std::string& dep : manifest->GetDirectDependencies(name)) {
      std::string mapped = module.RemapVariantName(dep);
      // An empty mapped name is dropped silently here, since LoadDependencies has already logged
      // it.
      if (!mapped.empty()) Dependeccies.push_back(mapped);
    }
  } else if (name != platform && name != platform + DeliveryConst::kNewSuffix) {
    // The platform bundle carries the manifest itself, so it is expected to load while there is
    // none; for other names the dependencies are unknown.
    engine::LogError("[AssetBundleLoad]no AssetBundleManifestObject,name:" + name);
  }
}

// Hands the callbacks back instead of running them, so the caller can put the bundle in the loaded
// table first and a callback can already find it there.
CallBackList<LoadedAB*> AssetBundleLoad::OnFinish(std::shared_ptr<LoadedAB>& _lab) {
  std::shared_ptr<engine::AssetBundle> bundle = m_Operation ? m_Operation->assetBundle() : nullptr;
  _lab = bundle ? std::make_shared<LoadedAB>(module_, std::move(bundle), m_sDependenciesBy, m_eType) : nullptr;
  m_Operation.reset();
  return std::move(m_kCallBack);
}

// --- the module

void AssetBundleModule::Initialize() {
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return;
  // The holder object survives scene changes, so later calls reuse the module and only restart it.
  if (!engine->Find(DeliveryConst::kAssetBundleModuleObject, true)) {
    engine::GameObject* holder = engine->CreateObject(DeliveryConst::kAssetBundleModuleObject);
    engine->DontDestroyOnLoad(holder);
    instance() = holder->AddComponent<AssetBundleModule>();
    engine::Log("[AssetBundleModule.Initialize]Initialize instance");
  }
  AssetBundleModule* module = instance().Get();
  if (!module) return;
  // The reset comes before remounting, so no load or bundle from the former sources is kept. It
  // also clears the variants, so ApplyStartSettings has to follow it.
  module->AssetBundleModuleReset();
  module->m_Sources.Clear();
  if (!looseContent().empty()) {
    // A tree that does not scan serves nothing: its loads fail, never falling through to a package.
    if (auto tree = engine::ContentLayout::Scan(looseContent())) {
      module->m_Sources.Mount(std::make_shared<engine::ContentTreeSource>(looseContent(), *tree));
      module->SetAssetBundleManifestObject(engine::ContentLayout::ManifestOf(*tree));
    }
  } else {
    ResourceUpdateModule::MountBundleSources(module->m_Sources);
    if (ResourceUpdateModule* update = ResourceUpdateModule::GetInst())
      module->SetAssetBundleManifestObject(update->GetMainBundleManifest());
  }
  module->ApplyStartSettings();
  if (!module->m_Manifest && looseContent().empty()) {
    engine::Ref<AssetBundleModule> self(module);
    // The download can end after this method has returned, so the callback holds a Ref and checks
    // it instead of keeping a raw pointer.
    module->DownLoadAssetBundle(ResourceUpdateModule::m_PlatformName, [self](LoadedAB* lab) {
      if (AssetBundleModule* m = self.Get()) m->OnLoadManifestAsset(lab);
    });
  }
}

AssetBundleModule* AssetBundleModule::GetInst() { return instance().Get(); }

void AssetBundleModule::SetLooseContent(std::string folder) { looseContent() = std::move(folder); }
const std::string& AssetBundleModule::LooseContent() { return looseContent(); }

void AssetBundleModule::SetAssetBundleManifestObject(std::shared_ptr<engine::AssetBundleManifest> manifest) {
  m_Manifest = std::move(manifest);
  // A null manifest leaves the variant list as it was.
  if (m_Manifest) m_kbundlesWithVariant = m_Manifest->GetAllAssetBundlesWithVariant();
}

void AssetBundleModule::AssetBundleModuleReset() {
  // The error state stays: the next download brings the box up again first.
  for (const std::string& name : m_kDownLoadList.Keys())
    if (auto download = m_kDownLoadList.Take(name)) download->Clear();
  m_AssetBundleLoadList.Clear();
  // Every bundle goes, so dependencies are not released one by one. Keys returns a copy, which
  // lets Take shrink the table during the walk.
  for (const std::string& name : m_LoadedAssetBundles.Keys())
    if (auto lab = m_LoadedAssetBundles.Take(name)) lab->Unload(true);
  m_DelayRemoveList.clear();
  m_AssetLoadList.Clear();
  m_ActiveVariants[0].clear();
  m_ActiveVariants[1].clear();
  m_DefaultVariants[0] = "main";
  m_DefaultVariants[1].clear();
  m_kbundlesWithVariant.reset();
  SavedLanguageName.reset();
}

std::shared_ptr<LoadedAB> AssetBundleModule::FindLoaded(const std::string& name) const {
  LoadedAB* lab = m_LoadedAssetBundles.Find(name);
  return lab ? lab->shared_from_this() : nullptr;
}

void AssetBundleModule::LoadAssetBundle(const std::string& _sAssetBundleName, const std::string& _sDependenciesBy,
                                        LoadedABType _eType, AssetBundleLoadCallBack _kCallBack) {
  if (AssetBundleLoad* pending = m_AssetBundleLoadList.Find(_sAssetBundleName)) {
    // The key is added before the caller's callback runs, so the bundle is already held when the
    // callback sees it. On a failed load only the callback runs, with null.
    pending->AddCallBack([key = _sDependenciesBy, cb = std::move(_kCallBack)](LoadedAB* lab) {
      if (lab) lab->AddDependenciesBy(key);
      if (cb) cb(lab);
    });
    return;
  }
  // For a loaded bundle the callback runs before this method returns. Its dependencies get no new
  // key, as they are already held under the bundle's name.
  if (auto lab = FindLoaded(_sAssetBundleName)) {
    if (_eType == LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE) lab->Type = LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE;
    lab->AddDependenciesBy(_sDependenciesBy);
    if (_kCallBack) _kCallBack(lab.get());
    return;
  }
  // Dependencies enter the table ahead of the bundle. UpdateAssetBundleLoad walks in that order,
  // so both can finish in one pass, and a dependency missing from both tables can be taken as
  // failed.
  LoadDependencies(_sAssetBundleName);
  m_AssetBundleLoadList.Put(
      _sAssetBundleName,
      std::make_shared<AssetBundleLoad>(*this, _sAssetBundleName, _sDependenciesBy, _eType, std::move(_kCallBack)));
}

void AssetBundleModule::LoadDependencies(const std::string& _sAssetBundleName) {
  if (!m_Manifest) return;
  for (const std::string& dep : m_Manifest->GetDirectDependencies(_sAssetBundleName)) {
    std::string mapped = RemapVariantName(dep);
    if (mapped.empty()) {
      engine::LogError("[LoadDependencies] there is an empty dependence:" + _sAssetBundleName);
      continue;
    }
    LoadAssetBundle(mapped, _sAssetBundleName, LoadedABType::UNLOAD_BY_DEPENDENCES, nullptr);
  }
}

LoadedAB* AssetBundleModule::GetLoadedAssetBundle(const std::string& _sAssetBundleName,
                                                  const std::string& _sReferenceKey) {
  LoadedAB* lab = m_LoadedAssetBundles.Find(_sAssetBundleName);
  if (!lab) return nullptr;
  // This covers indirect dependencies too: if A needs B and B needs C, a missing C makes the read
  // of A fail.
  if (m_Manifest)
    for (const std::string& dep : m_Manifest->GetAllDependencies(_sAssetBundleName))
      if (!m_LoadedAssetBundles.Find(RemapVariantName(dep))) return nullptr;
  // Only a bundle that can serve the read takes the holder: a failed read must not leave one behind.
  if (!_sReferenceKey.empty()) lab->AddDependenciesBy(_sReferenceKey);
  return lab;
}

void AssetBundleModule::ReleaseResource(const std::string& _sAssetBundleName, const std::string& _sReferenceKey) {
  LoadedAB* lab = GetLoadedAssetBundle(RemapVariantName(_sAssetBundleName), "");
  // An empty key stands for the root reference.
  if (lab) lab->RemoveDependenciesBy(_sReferenceKey.empty() ? RootReference : _sReferenceKey);
}

void AssetBundleModule::ReleaseOn(LoadedAB& lab, const std::string& key) {
  if (lab.Type == LoadedABType::RESIDENT) return;
  auto& keys = lab.m_kDependenciesBy;
  if (key == RootReference) {
    if (lab.Type == LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE) return;
    // With two root loads the count is 2: the first release leaves 1 and returns, the second
    // reaches 0 and erases the key.
    if (--lab.m_iRootReferenceCount > 0) return;
    keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
  } else if (auto it = std::find(keys.begin(), keys.end(), key); it != keys.end()) {
    keys.erase(it);
  } else {
    // An unknown key is only logged; a bundle with no keys left still goes on to be removed below.
    engine::LogError("[RemoveDependecciesBy]no this dependencies by, bundle:" + lab.name + ", dependencies by:" + key);
  }
  if (!keys.empty()) return;
  // Scene bundles skip the delay in either release mode.
  if (lab.m_kBundle && lab.m_kBundle->isStreamedSceneAssetBundle()) {
    RemoveAssetBundle(lab.name);
    return;
  }
  std::shared_ptr<LoadedAB> held = FindLoaded(lab.name);
  // Only the object registered in the loaded table may be parked or removed by name; otherwise
  // another copy of that name would be hit.
  if (held.get() != &lab) return;
  // IMMEDIATELY takes effect only while the current loading runs a GC; otherwise the bundle waits
  // as in DELAY. A release at 100 s sets the deadline to 115 s, and a repeated one moves it
  // without a second list entry.
  if (ReleaseMode == AssetBundleReleaseMode::DELAY || !isGCInThisLoading()) {
    lab.DelayRemoveTime = static_cast<float>(realtimeNow() + DelayRemoveTime);
    DelayRemoveAssetBundle(held);
  } else if (CheckInDelayRemoveList(&lab)) {
    // A parked bundle stays in the list but becomes due at the next CheckDelayRemoveAB.
    lab.DelayRemoveTime = 0;
  } else {
    RemoveAssetBundle(lab.name);
  }
}

void AssetBundleModule::RemoveAssetBundle(const std::string& _sAssetBundleName) {
  // This shared pointer keeps the bundle alive to the end of the method. ReleaseOn passes lab.name
  // by reference, so the name would dangle if Take freed the object earlier.
  std::shared_ptr<LoadedAB> lab = FindLoaded(_sAssetBundleName);
  if (!lab) {
    engine::LogError("[RemoveAssetBundleBundle]no this loaded bundle:" + _sAssetBundleName);
    return;
  }
  lab->Unload(false);
  // A removed bundle must not stay in the delay list, where it could later unload a fresh copy.
  RemoveFromDelayList(lab.get());
  if (m_LoadedAssetBundles.Find(_sAssetBundleName) == lab.get()) m_LoadedAssetBundles.Take(_sAssetBundleName);
}

void AssetBundleModule::DelayRemoveAssetBundle(const std::shared_ptr<LoadedAB>& _lab) {
  if (!CheckInDelayRemoveList(_lab.get())) m_DelayRemoveList.push_back(_lab);
}

bool AssetBundleModule::CheckInDelayRemoveList(const LoadedAB* _lab) const {
  return std::any_of(m_DelayRemoveList.begin(), m_DelayRemoveList.end(),
                     [&](const std::shared_ptr<LoadedAB>& e) { return e.get() == _lab; });
}

void AssetBundleModule::RemoveFromDelayList(const LoadedAB* lab) {
  m_DelayRemoveList.erase(std::remove_if(m_DelayRemoveList.begin(), m_DelayRemoveList.end(),
                                         [&](const std::shared_ptr<LoadedAB>& e) { return e.get() == lab; }),
                          m_DelayRemoveList.end());
}

void AssetBundleModule::CheckDelayRemoveAB() {
  double now = realtimeNow();
  // Removing a bundle can cascade into ReleaseOn, which adds to or erases from the list. The walk
  // uses a copy and checks membership again; entries added meanwhile wait for the next call.
  std::vector<std::shared_ptr<LoadedAB>> walk = m_DelayRemoveList;
  for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
    const std::shared_ptr<LoadedAB>& lab = *it;
    if (!CheckInDelayRemoveList(lab.get()) || now < lab->DelayRemoveTime) continue;
    RemoveFromDelayList(lab.get());
    // A bundle requested again during its delay has a key, so it only leaves the list and stays
    // loaded.
    if (lab->IsNoDependenciesBy() && FindLoaded(lab->name) == lab) RemoveAssetBundle(lab->name);
  }
}

void AssetBundleModule::ReleaseDependenceOnChangeScene() {
  // Dropping a root can unload other bundles, so each name is looked up again.
  for (const std::string& name : m_LoadedAssetBundles.Keys())
    if (auto lab = FindLoaded(name); lab && lab->Type == LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE)
      lab->RemoveRootReference();
}

// Pending downloads do not count as loading here.
bool AssetBundleModule::IsLoadingAB() const { return !m_AssetBundleLoadList.Empty() || !m_AssetLoadList.Empty(); }

bool AssetBundleModule::CheckAndListenLoadFinish(std::function<void()> act) {
  if (!IsLoadingAB()) return false;
  m_resLoadFinishAction = std::move(act);
  return true;
}

void AssetBundleModule::OnResLoadFinish() {
  if (!m_resLoadFinishAction || IsLoadingAB()) return;
  std::function<void()> act = m_resLoadFinishAction;
  act();
  m_resLoadFinishAction = nullptr;
}

std::string AssetBundleModule::GetABFileName(const std::string&, const std::string& name, const std::string&) {
  return name;
}

void AssetBundleModule::Update() {
  UpdateDownload();
  UpdateAssetBundleLoad();
  UpdateAssetLoad();
}

void AssetBundleModule::UpdateAssetBundleLoad() {
  if (m_AssetBundleLoadList.Empty()) return;
  // Names are collected first because callbacks may start or finish loads, which changes the
  // table.
  std::vector<std::string> finished;
  for (const std::string& name : m_AssetBundleLoadList.Keys())
    if (AssetBundleLoad* load = m_AssetBundleLoadList.Find(name); load && load->IsDone()) finished.push_back(name);
  for (const std::string& name : finished) {
    AssetBundleLoad* load = m_AssetBundleLoadList.Find(name);
    if (!load) continue;
    bool ready = true, failed = false;
    for (const std::string& dep : load->Dependeccies) {
      if (m_LoadedAssetBundles.Find(dep)) continue;
      ready = false;
      // A dependency that is neither loaded nor loading failed: its dependant cannot load either.
      if (!m_AssetBundleLoadList.Find(dep)) failed = true;
    }
    // If A needs B and B is still pending, A stays queued and is tried again next frame. If B
    // failed, A is taken now and fails as well.
    if (!ready && !failed) continue;
    std::shared_ptr<AssetBundleLoad> taken = m_AssetBundleLoadList.Take(name);
    std::shared_ptr<LoadedAB> lab;
    CallBackList<LoadedAB*> callbacks = taken->OnFinish(lab);
    if (failed && lab) {
      lab->Unload(true);
      lab.reset();
    }
    // A bundle that gave nothing was logged where it failed (no source has it, or its file is damaged);
    // a dependant of a failed bundle is logged here.
    if (lab) m_LoadedAssetBundles.Put(lab->name, lab);
    else if (failed) engine::LogError("[UpdateAssetBundleLoad]bundle could not be loaded, a dependency failed:" + name);
    try {
      // Waiters are called on failure too, with null. An exception skips the remaining callbacks
      // of this bundle, but the other finished bundles are still handled.
      callbacks(lab.get());
    } catch (const std::exception& e) {
      logCallbackError("[UpdateAssetBundleLoad] asset:" + name + ",error:", e);
    }
  }
  OnResLoadFinish();
}

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] {
  // Clears what lives outside the module object: the instance reference, the loose folder and the
  // release mode.
  instance().Reset();
  looseContent() = "";
  AssetBundleModule::ReleaseMode = AssetBundleReleaseMode::IMMEDIATELY;
});
}  // namespace
