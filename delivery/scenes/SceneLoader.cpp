/*
 * Loads, shows and releases single scenes, and treats ordered sets of shared loaders as one unit.
 * A load first fetches the scene's bundle where that is needed, then runs the engine's additive
 * load, and ends with the scene loaded but hidden. Showing and hiding go through root handles that
 * are collected once per load. The set operations compare loaders by address, so a scene keeps a
 * single state only while everyone shares the same loader.
 */
#include "delivery/scenes/SceneLoader.h"

#include "delivery/bundles/AssetBundleModule.h"
#include "engine/core/Log.h"
#include "frame/AppConst.h"

#include <algorithm>

const SceneBundle SceneBundle::EMPTY;

namespace {
engine::Engine* E() { return engine::Engine::Current(); }
}  // namespace

engine::Routine SceneLoader::Load() {
  // Keeps the loader alive while the routine is suspended, even if the scheduler drops its list
  // meanwhile. The loader must already be owned by a shared_ptr.
  auto keep = shared_from_this();
  IsLoaded = false;
  LoadProgress = 0;
  engine::Engine* engine = E();
  if (!engine) co_return;
  if (Lumbra::AppConst::SceneBundleMode && !engine->HasScene(SceneName)) {
    isAssetbundleScene = false;
    // The flag is shared so that the callback can still write it after this routine is gone; the
    // weak pointer keeps the callback from prolonging the loader's life.
    auto taken = std::make_shared<bool>(false);
    std::weak_ptr<SceneLoader> self = weak_from_this();
    if (AssetBundleModule* bundles = AssetBundleModule::GetInst())
      bundles->LoadSceneAsync(SceneName, [self, taken] {
        *taken = true;
        if (auto loader = self.lock()) loader->isAssetbundleScene = true;
      });
    else *taken = true;
    while (!*taken) co_await engine::NextFrame();
  }
  m_kLoadAsynOp = engine->LoadSceneAsync(SceneName);
  if (!m_kLoadAsynOp) {
    engine::LogError("[SceneLoad] scene {} cannot be loaded", SceneName);
    co_return;
  }
  co_await engine::NextFrame();
  LoadProgress = m_kLoadAsynOp->progress;
  while (!m_kLoadAsynOp->isDone) co_await engine::NextFrame();
  // The frame keeps its own objects of these names across scene loads.
  if (engine::Scene* scene = engine->GetSceneByName(SceneName)) {
    std::vector<engine::GameObject*> roots = scene->RootObjects();
    for (size_t i = roots.size(); i-- > 0;)
      if (roots[i]->Name() == "UICanvas" || roots[i]->Name() == "GameManager") engine->Destroy(roots[i]);
  }
  m_kLoadAsynOp.reset();
  roots_.reset();
  LoadProgress = 1;
  // Must be set before SetVisible: Roots() returns nothing while it is false, and the new scene
  // would stay visible.
  IsLoaded = true;
  SetVisible(false);
}

std::vector<engine::GameObject*> SceneLoader::Roots() {
  std::vector<engine::GameObject*> out;
  if (!IsLoaded) return out;
  if (!roots_) {
    roots_.emplace();
    engine::Engine* engine = E();
    if (engine::Scene* scene = engine ? engine->GetSceneByName(SceneName) : nullptr)
      for (engine::GameObject* root : scene->RootObjects()) roots_->emplace_back(root);
  }
  for (auto& root : *roots_)
    if (engine::GameObject* go = root.Get()) out.push_back(go);
  return out;
}

void SceneLoader::SetVisible(bool visible) {
  for (engine::GameObject* root : Roots())
    if (root->ActiveSelf() != visible) root->SetActive(visible);
}

void SceneLoader::Unload() {
  Forget();
  if (engine::Engine* engine = E()) engine->UnloadScene(SceneName);
}

void SceneLoader::Forget() {
  IsLoaded = false;
  LoadProgress = 0;
  roots_.reset();
  if (Lumbra::AppConst::SceneBundleMode && isAssetbundleScene)
    if (AssetBundleModule* bundles = AssetBundleModule::GetInst()) bundles->ReleaseResource(SceneName, "");
  // Cleared so that a second Forget does not release the bundle again.
  isAssetbundleScene = false;
}

void SceneBundle::Add(const std::shared_ptr<SceneLoader>& loader) {
  if (!Contains(loader.get())) m_kLoaders.push_back(loader);
}

bool SceneBundle::Contains(const SceneLoader* loader) const {
  return std::any_of(m_kLoaders.begin(), m_kLoaders.end(), [loader](const auto& l) { return l.get() == loader; });
}

SceneBundle SceneBundle::Union(const SceneBundle& a, const SceneBundle& b) {
  SceneBundle out;
  for (const auto& l : b.m_kLoaders) out.Add(l);
  for (const auto& l : a.m_kLoaders) out.Add(l);
  return out;
}

SceneBundle SceneBundle::Intersection(const SceneBundle& a, const SceneBundle& b) {
  SceneBundle out;
  for (const auto& l : a.m_kLoaders)
    if (b.Contains(l.get())) out.Add(l);
  return out;
}

// With a = {1, 2} and b = {2, 3} the result is {1, 3}.
SceneBundle SceneBundle::Difference(const SceneBundle& a, const SceneBundle& b) {
  SceneBundle out;
  for (const auto& l : a.m_kLoaders)
    if (!b.Contains(l.get())) out.Add(l);
  for (const auto& l : b.m_kLoaders)
    if (!a.Contains(l.get())) out.Add(l);
  return out;
}

bool SceneBundle::IsLoaded() const {
  // An empty set counts as loaded.
  return std::all_of(m_kLoaders.begin(), m_kLoaders.end(), [](const auto& l) { return l->IsLoaded; });
}

float SceneBundle::Progress() const {
  if (m_kLoaders.empty()) return 1;
  float sum = 0;
  for (const auto& l : m_kLoaders) sum += l->LoadProgress;
  // Two loaders at 1 and 0.5 give 0.75.
  return sum / static_cast<float>(m_kLoaders.size());
}

void SceneBundle::SetVisible(bool visible) const {
  for (const auto& l : m_kLoaders) l->SetVisible(visible);
}

engine::Routine SceneBundle::Load() const {
  // The copy lives in the routine, so the set may be reassigned while a load is suspended.
  std::vector<std::shared_ptr<SceneLoader>> loaders = m_kLoaders;
  for (const auto& l : loaders)
    if (!l->IsLoaded) co_await l->Load();
}
