/*
 * Switches between script-registered scene groups in one long routine, spread over frames. Goto
 * stores the callbacks and starts DoGoto, which decides on a collection, hides and loads the
 * scenes involved, waits for the scripts and bundles, then shows the target and makes its main
 * scene active. Scenes of the group left are only hidden, so returning to them is cheap. Clearing
 * the groups, by script or because the engine replaced every scene, raises a counter that a
 * running switch compares after its script calls in order to stop.
 */
#include "delivery/scenes/SceneSchedulerNative.h"

#include "delivery/bundles/AssetBundleModule.h"
#include "delivery/scenes/LoadingManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "frame/AppFacade.h"
#include "frame/LuaManager.h"
#include "frame/ManagerName.h"
#include "services/DeviceTool.h"

#include <algorithm>

bool SceneSchedulerImpl::hasTempSceneForClear = false;
SceneSchedulerGCMode SceneSchedulerNative::GCMode = SceneSchedulerGCMode::ALWAYS;
float SceneSchedulerNative::m_fGCTime = 0;
bool SceneSchedulerNative::m_bNeedGC = false;
engine::Ref<SceneSchedulerNative> SceneSchedulerNative::instance;

namespace {

constexpr double kGCInterval = 600;

// Reads 0 while there is no engine, so callers need no check of their own.
float RealTime() {
  engine::Engine* engine = engine::Engine::Current();
  return engine ? static_cast<float>(engine->Time().realtimeSinceStartup) : 0.f;
}

bool BundlesLoading() {
  AssetBundleModule* bundles = AssetBundleModule::GetInst();
  return bundles && bundles->IsLoadingAB();
}

// A script error in a callback is logged with its traceback; the switch goes on.
void CallSafely(const engine::LuaFunction& fn, const char* what) {
  try {
    fn.Call();
  } catch (const std::exception& e) {
    engine::LogError("[SceneLoad] the {} callback failed: {}", what, e.what());
  }
}

// The scripts' readiness; a contributor that fails counts as not ready (logged).
bool AskContributor(const engine::LuaFunction& fn) {
  try {
    return fn.Call<bool>(std::vector<std::string>{""});
  } catch (const std::exception& e) {
    engine::LogError("[SceneLoad] the progress contributor failed: {}", e.what());
    return false;
  }
}

}  // namespace

// --- the groups

void SceneSchedulerImpl::AddScene(int alias, const std::string& sceneName) {
  // Alias 0 is reserved: m_sCurrSceneAlias uses it to mean that no group is current.
  if (alias == 0 || sceneName.empty()) {
    engine::LogError("[SceneLoad] Invalid argument to add scene. alias={}, sceneName={}", alias, sceneName);
    return;
  }
  SceneBundle* group = FindGroup(alias);
  // Adding a group can move the others in memory, so a pointer from FindGroup must not be kept
  // across a call to AddScene.
  if (!group) group = &m_kSceneBundles.emplace_back(alias, SceneBundle()).second;
  std::shared_ptr<SceneLoader> loader = FindLoader(sceneName);
  // Groups naming the same scene share one loader, so the scene is loaded once and its state is
  // the same in each of them.
  if (!loader) loader = m_kSceneLoaders.emplace_back(std::make_shared<SceneLoader>(sceneName));
  group->Add(loader);
}

void SceneSchedulerImpl::SetMainScene(int alias, const std::string& mainScene) {
  SceneBundle* group = FindGroup(alias);
  if (!group) return;
  // The scene must have been added to the group before; an unknown name leaves the main scene as
  // it was.
  for (const auto& loader : group->Loaders())
    if (loader->SceneName == mainScene) {
      group->MainScene = loader;
      return;
    }
}

void SceneSchedulerImpl::SetPreloadScene(int alias) {
  if (SceneBundle* group = FindGroup(alias)) group->NeedPreload = true;
}

SceneBundle* SceneSchedulerImpl::FindGroup(int alias) {
  for (auto& [a, group] : m_kSceneBundles)
    if (a == alias) return &group;
  return nullptr;
}

std::shared_ptr<SceneLoader> SceneSchedulerImpl::FindLoader(const std::string& name) const {
  for (const auto& loader : m_kSceneLoaders)
    if (loader->SceneName == name) return loader;
  return nullptr;
}

SceneBundle SceneSchedulerImpl::MakeLoadingScene(const SceneBundle& from, const SceneBundle& to, int fromAlias,
                                                 int toAlias) const {
  // Union puts its second argument first, so the scenes being left lead the set.
  SceneBundle set = SceneBundle::Union(to, from);
  for (const auto& [alias, group] : m_kSceneBundles)
    if (group.NeedPreload && alias != toAlias && alias != fromAlias)
      for (const auto& loader : group.Loaders()) set.Add(loader);
  return set;
}

float SceneSchedulerImpl::GetLoadProgress() const {
  // The ratio is the scripts' share. With ratio 0.3, scenes at 0.5 and a contributor value of 0.2,
  // the result is 0.5 * 0.7 + 0.3 * 0.2 = 0.41.
  return m_kLoadingScene.Progress() * (1 - m_fProgressContributorRatio) +
         m_fProgressContributorRatio * m_fProgressContributorValue;
}

// --- the component

void SceneSchedulerNative::Awake() {
  instance = this;
  switch (DeviceTool::MemoryLevel()) {
    case DeviceLevel::Low:
      GCMode = SceneSchedulerGCMode::ALWAYS;
      break;
    case DeviceLevel::Medium:
      GCMode = SceneSchedulerGCMode::ON_CHANGE_SCENE;
      break;
    case DeviceLevel::High:
      GCMode = SceneSchedulerGCMode::TIME_INTERVAL;
      break;
    default:
      GCMode = SceneSchedulerGCMode::ALWAYS;
      break;
  }
  // The interval of TIME_INTERVAL starts counting here, not at the first switch.
  m_fGCTime = RealTime();
  // The handler captures this component, so OnDestroy has to remove it. Forget runs before
  // ForgetGroups because the latter empties the loader list.
  sceneLoadedHandler_ = GetEngine().AddSceneLoadedHandler([this](engine::Scene&, engine::LoadSceneMode mode) {
    if (mode != engine::LoadSceneMode::Single) return;
    // The engine has unloaded every scene already, the temporary one of a clear too.
    for (const auto& loader : m_kScheduler->m_kSceneLoaders) loader->Forget();
    SceneSchedulerImpl::hasTempSceneForClear = false;
    ForgetGroups();
  });
}

void SceneSchedulerNative::OnDestroy() {
  GetEngine().RemoveSceneLoadedHandler(sceneLoadedHandler_);
  // Another component may have registered itself since; its entry is left alone.
  if (instance == this) instance.Reset();
  Manager::OnDestroy();
}

void SceneSchedulerNative::AddScene(int alias, const std::string& sceneName) {
  if (auto* s = Instance()) s->m_kScheduler->AddScene(alias, sceneName);
}
void SceneSchedulerNative::SetMainScene(int alias, const std::string& mainScene) {
  if (auto* s = Instance()) s->m_kScheduler->SetMainScene(alias, mainScene);
}
void SceneSchedulerNative::SetPreloadScene(int alias) {
  if (auto* s = Instance()) s->m_kScheduler->SetPreloadScene(alias);
}
bool SceneSchedulerNative::IsBusy() { return Instance() && Instance()->m_kScheduler->m_bIsBusy; }
float SceneSchedulerNative::GetLoadProgress() { return Instance() ? Instance()->m_kScheduler->GetLoadProgress() : 1; }
void SceneSchedulerNative::SetFadeDuration(float duration) {
  if (auto* s = Instance()) s->m_kScheduler->FadeDuration = duration;
}
void SceneSchedulerNative::SetNeedLoading(bool need, bool keep) {
  if (auto* s = Instance()) {
    s->m_kScheduler->NeedLoading = need;
    s->m_kScheduler->KeepLoading = keep;
  }
}
void SceneSchedulerNative::SetForceGC(bool forceGC) {
  if (auto* s = Instance()) s->m_kScheduler->ForceGC = forceGC;
}
bool SceneSchedulerNative::IsInLoading() { return Instance() && Instance()->m_kScheduler->InLoading; }
bool SceneSchedulerNative::IsGCInThisLoading() { return Instance() && Instance()->m_kScheduler->GCFlag; }

void SceneSchedulerNative::Goto(int alias, engine::LuaFunction startCallback, engine::LuaFunction completeCallback,
                                engine::LuaFunction progressContributor, float ratio) {
  SceneSchedulerNative* self = Instance();
  if (!self) return;
  SceneSchedulerImpl& s = *self->m_kScheduler;
  if (s.m_bIsBusy) {
    engine::LogWarning("[SceneLoad] Scene({}) is loading... you can NOT go to the specified scene({})",
                       s.m_sCurrSceneAlias, alias);
    return;
  }
  // After a clear the current alias is 0 again, so the same group can then be entered anew.
  if (alias == s.m_sCurrSceneAlias) {
    engine::LogWarning("[SceneLoad] Scene({}) is the current scene.", alias);
    return;
  }
  s.m_luaLoadStartCallback = std::move(startCallback);
  s.m_luaLoadCompleteCallback = std::move(completeCallback);
  s.m_luaLoadProgressContributor = std::move(progressContributor);
  s.m_fProgressContributorRatio = ratio;
  self->StartRoutine(DoGoto(self, alias));
}

engine::Routine SceneSchedulerNative::DoGoto(SceneSchedulerNative* self, int alias) {
  SceneSchedulerImpl& s = *self->m_kScheduler;
  // A script callback may clear the groups (ClearScene), which stops this switch: it goes no further.
  const unsigned forgets = self->forgets_;
  // Checked after each script call in the routine, because control returns here even when the
  // callback has emptied the groups. Going on would load and show scenes nobody has registered any
  // more.
  auto cleared = [self, forgets] { return self->forgets_ != forgets; };
  // 1. memory-release decision
  s.GCFlag = false;
  // In ALWAYS mode either ForceGC or a pending request is enough; the other two modes ignore
  // ForceGC and need the request.
  switch (GCMode) {
    case SceneSchedulerGCMode::ALWAYS:
      s.GCFlag = s.ForceGC || m_bNeedGC;
      break;
    case SceneSchedulerGCMode::ON_CHANGE_SCENE:
      s.GCFlag = m_bNeedGC;
      break;
    case SceneSchedulerGCMode::TIME_INTERVAL:
      // With the last collection at 100, a request is granted only once the clock is past 700.
      if (m_bNeedGC && RealTime() > m_fGCTime + kGCInterval) {
        s.GCFlag = true;
        engine::Log("[SceneSchedulerGCMode.TIME_INTERVAL GC]{},{}", m_fGCTime, RealTime());
        m_fGCTime = RealTime();
      }
      break;
  }
  // 2. the groups
  SceneBundle* target = s.FindGroup(alias);
  // Both undefined-group exits come before m_bIsBusy is raised, so a mistaken alias does not block
  // later switches.
  if (!target) {
    engine::LogError("[SceneLoad] to-scene({}) is undefined", alias);
    s.GCFlag = false;
    co_return;
  }
  // The first switch, or the first after a clear, leaves nothing behind and starts from the empty
  // set.
  const SceneBundle* from = &SceneBundle::EMPTY;
  if (s.m_sCurrSceneAlias != 0) {
    from = s.FindGroup(s.m_sCurrSceneAlias);
    if (!from) {
      engine::LogError("[SceneLoad] from-scene({}) is undefined", s.m_sCurrSceneAlias);
      s.GCFlag = false;
      co_return;
    }
  }
  SceneBundle to = *target;  // a copy: groups may be registered while the switch runs
  // 3. the switch's scene set and display
  s.m_bIsBusy = true;
  s.m_kLoadingScene = s.MakeLoadingScene(*from, to, s.m_sCurrSceneAlias, alias);
  // Taken before anything is loaded and covering preload groups too: one unloaded preload scene is
  // enough to make this false.
  bool scenesCached = s.m_kLoadingScene.IsLoaded();
  bool scriptsCached = !s.m_luaLoadProgressContributor || AskContributor(s.m_luaLoadProgressContributor);
  if (cleared()) co_return;
  auto loading = std::make_shared<LoadingManager>();
  loading->LoadingType = scenesCached && scriptsCached ? DisplayLoadingType::Fade : DisplayLoadingType::Scene;
  loading->FadeDuration = s.FadeDuration;
  s.m_fProgressContributorValue = 0;
  s.m_iProgressCount = 0;
  s.InLoading = true;
  // 4. the loading screen
  bool shown = false;
  // When all scenes are loaded and KeepLoading is off, the screen is skipped unless bundles are
  // still loading. A contributor that is not ready changes the loading type but does not bring up
  // the screen by itself.
  if ((s.NeedLoading && !(scenesCached && !s.KeepLoading)) || BundlesLoading()) {
    shown = true;
    co_await loading->Start();
  }
  // 5.
  while (BundlesLoading()) co_await engine::NextFrame();
  // 6.
  s.m_kLoadingScene.SetVisible(false);
  // 7.
  if (!(scenesCached && scriptsCached)) co_await s.m_kLoadingScene.Load();
  // 8.
  CallSafely(s.m_luaLoadStartCallback, "start");
  // The start callback runs after the scenes are loaded but while they are still hidden.
  if (cleared()) co_return;
  // 9.
  if (s.GCFlag)
    if (AssetBundleModule* bundles = AssetBundleModule::GetInst()) {
      bundles->ReleaseDependenceOnChangeScene();
      bundles->CheckDelayRemoveAB();
    }
  // 10.
  if (!scriptsCached) {
    for (;;) {
      ++s.m_iProgressCount;
      // A curve that rises with each frame and nears 1 without a known end: frame 1 gives about
      // 0.03, frame 30 gives 0.5 and frame 270 gives 0.9.
      s.m_fProgressContributorValue = 1 - 30.f / (static_cast<float>(s.m_iProgressCount) + 30.f);
      // Asked before waiting, so scripts that are ready at once cost no extra frame.
      const bool ready = AskContributor(s.m_luaLoadProgressContributor);
      if (cleared()) co_return;
      if (ready) break;
      co_await engine::NextFrame();
    }
  }
  // 11.
  if (m_bNeedGC) {
    co_await engine::NextFrame();
    // The request is spent by this switch, whether or not the mode granted a collection.
    m_bNeedGC = false;
  }
  // 12. Our objects are reference-counted and our handles read as null once their object dies: the script
  // collection is the release there is to make.
  if (s.GCFlag) {
    if (auto* lua = AppFacade::Instance().GetManager<LuaManager>(ManagerName::Lua)) lua->LuaGC();
    co_await engine::NextFrame();
  }
  // 13.
  if (BundlesLoading() && !shown) {
    // The callbacks above may have started new bundle loads. The flag ensures that the screen is
    // started at most once and that it is completed below only if it was started.
    shown = true;
    co_await loading->Start();
  }
  // 14.
  while (BundlesLoading()) {
    // The count goes on from the contributor loop, so the shown progress does not jump back.
    ++s.m_iProgressCount;
    s.m_fProgressContributorValue = 1 - 30.f / (static_cast<float>(s.m_iProgressCount) + 30.f);
    co_await engine::NextFrame();
  }
  // 15.
  SceneBundle leaving = SceneBundle::Difference(s.m_kLoadingScene, SceneBundle::Intersection(s.m_kLoadingScene, to));
  leaving.SetVisible(false);
  to.SetVisible(true);
  engine::Engine& engine = self->GetEngine();
  if (to.MainScene) {
    if (engine::Scene* main = engine.GetSceneByName(to.MainScene->SceneName)) engine.SetActiveScene(main);
  } else {
    engine::LogWarning("[SceneLoad] scene group {} has no main scene; the active scene stays", alias);
  }
  // The scene made by ClearScene stays until the target is visible and its main scene has had the
  // chance to become active.
  if (SceneSchedulerImpl::hasTempSceneForClear) {
    if (engine.GetSceneByName(SceneSchedulerImpl::TEMP_SCENENAME))
      engine.UnloadScene(SceneSchedulerImpl::TEMP_SCENENAME);
    SceneSchedulerImpl::hasTempSceneForClear = false;
  }
  // 16.
  if (shown) self->StartRoutine(loading->Complete());
  // 17.
  s.GCFlag = false;
  s.InLoading = false;
  // The script already sees IsInLoading as false here, but IsBusy is still true, so a Goto from
  // inside this callback is refused.
  CallSafely(s.m_luaLoadCompleteCallback, "complete");
  // Without this return a callback that cleared the groups would leave the current alias pointing
  // at a group that no longer exists.
  if (cleared()) co_return;
  s.m_sCurrSceneAlias = alias;
  s.m_bIsBusy = false;
  s.m_luaLoadStartCallback.Release();
  s.m_luaLoadCompleteCallback.Release();
  s.m_luaLoadProgressContributor.Release();
}

void SceneSchedulerNative::ClearScene() {
  SceneSchedulerNative* self = Instance();
  if (!self) return;
  SceneSchedulerImpl& s = *self->m_kScheduler;
  engine::Engine& engine = self->GetEngine();
  SceneSchedulerImpl::hasTempSceneForClear = true;
  engine::Scene* temp = engine.GetSceneByName(SceneSchedulerImpl::TEMP_SCENENAME);
  // The temporary scene becomes the active one before the others are unloaded. If that fails, the
  // error is logged and the clear goes on.
  if (!temp) temp = engine.CreateScene(SceneSchedulerImpl::TEMP_SCENENAME);
  if (engine.ActiveScene() != temp && (!temp || !engine.SetActiveScene(temp)))
    engine::LogError("Fail to create temp scene");
  // Has to come before ForgetGroups, which drops the loaders.
  for (const auto& loader : s.m_kSceneLoaders) loader->Unload();
  self->ForgetGroups();
}

void SceneSchedulerNative::ForgetGroups() {
  SceneSchedulerImpl& s = *m_kScheduler;
  // Raised for a switch whose own callback led here: it sees the new count when the callback
  // returns.
  ++forgets_;
  StopAllRoutines();
  LoadingManager::Abort();
  s.m_kSceneLoaders.clear();
  s.m_kSceneBundles.clear();
  // The next Goto then starts from the empty set instead of looking up a group that is gone.
  s.m_sCurrSceneAlias = 0;
  s.m_bIsBusy = false;
  // A stopped switch leaves no loading state behind.
  s.InLoading = false;
  s.GCFlag = false;
}

// Unloads the scenes but keeps the group and its loaders registered, so a later switch loads them
// again. A scene shared with another group is unloaded for that group as well.
void SceneSchedulerNative::ClearScene(int alias) {
  SceneSchedulerNative* self = Instance();
  if (!self) return;
  if (SceneBundle* group = self->m_kScheduler->FindGroup(alias))
    for (const auto& loader : group->Loaders()) loader->Unload();
}

// Searches the loaders' own root lists first, which also reach deactivated roots. For
// "/UI/Panel/Button" the leading slash is dropped, "UI" is matched against the root names and
// "Panel/Button" is looked up below that root.
engine::GameObject* SceneSchedulerNative::Find(const std::string& path) {
  SceneSchedulerNative* self = Instance();
  engine::Engine* engine = engine::Engine::Current();
  std::string p = !path.empty() && path[0] == '/' ? path.substr(1) : path;
  if (self && !p.empty()) {
    size_t slash = p.find('/');
    std::string rootName = p.substr(0, slash);
    for (const auto& loader : self->m_kScheduler->m_kSceneLoaders) {
      if (!loader->IsLoaded) continue;
      for (engine::GameObject* root : loader->Roots()) {
        if (root->Name() != rootName) continue;
        if (slash == std::string::npos) return root;
        if (engine::GameObject* found = root->FindChild(p.substr(slash + 1))) return found;
        engine::LogError("[SceneSchedulerNative.Find]no this gameObject:{}", p);
        // Only this scene is given up: a later scene may have a root of the same name, and the
        // engine's search is still the last resort.
        break;
      }
    }
  }
  // The engine gets the path as it was passed in, with any leading slash.
  return engine && !path.empty() ? engine->Find(path) : nullptr;
}
