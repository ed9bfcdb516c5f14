#pragma once

#include "delivery/scenes/SceneLoader.h"
#include "engine/script/LuaFunction.h"
#include "frame/Base.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

enum class SceneSchedulerGCMode { ALWAYS = 0, ON_CHANGE_SCENE = 1, TIME_INTERVAL = 2 };

class LoadingManager;

// The work of the scene scheduler: scene groups by alias, one loader per scene name, and the switch.
class SceneSchedulerImpl {
 public:
  static constexpr const char* TEMP_SCENENAME = "_TEMPSCENE_";
  static bool hasTempSceneForClear;

  void AddScene(int alias, const std::string& sceneName);
  void SetMainScene(int alias, const std::string& mainScene);
  void SetPreloadScene(int alias);
  SceneBundle* FindGroup(int alias);
  std::shared_ptr<SceneLoader> FindLoader(const std::string& name) const;
  // The scenes of the group left, then the target's, then those of every other preload group.
  SceneBundle MakeLoadingScene(const SceneBundle& from, const SceneBundle& to, int fromAlias, int toAlias) const;
  float GetLoadProgress() const;

  std::vector<std::pair<int, SceneBundle>> m_kSceneBundles;   // in registration order
  std::vector<std::shared_ptr<SceneLoader>> m_kSceneLoaders;  // in registration order
  int m_sCurrSceneAlias = 0;
  bool m_bIsBusy = false;
  SceneBundle m_kLoadingScene;
  engine::LuaFunction m_luaLoadStartCallback, m_luaLoadCompleteCallback, m_luaLoadProgressContributor;
  float m_fProgressContributorValue = 0;
  float m_fProgressContributorRatio = 0;
  int m_iProgressCount = 0;
  float FadeDuration = 0.5f;
  bool NeedLoading = true;
  bool KeepLoading = false;
  bool ForceGC = false;
  bool InLoading = false;
  bool GCFlag = false;
};

// The scene scheduler: scripts register groups of scenes under an alias and switch between them; scenes are
// loaded additively behind a loading screen and never unloaded by a switch, only hidden. A manager on the
// frame's root object ("SceneScheduler"); its script-facing operations are static and act on the instance.
// The root object outlives a load in place of all scenes (the return to the launcher): the groups do not,
// so such a load leaves the scheduler as it was made, without groups, switch or current group.
class SceneSchedulerNative : public Manager {
 public:
  static SceneSchedulerGCMode GCMode;
  static float m_fGCTime;
  static bool m_bNeedGC;

  static SceneSchedulerNative* Instance() { return instance.Get(); }

  // --- script-facing (nothing without an instance)
  static void AddScene(int alias, const std::string& sceneName);
  static void SetMainScene(int alias, const std::string& mainScene);
  static void SetPreloadScene(int alias);
  static void Goto(int alias, engine::LuaFunction startCallback, engine::LuaFunction completeCallback,
                   engine::LuaFunction progressContributor, float ratio);
  static bool IsBusy();
  static float GetLoadProgress();
  static void SetFadeDuration(float duration);
  static void SetNeedLoading(bool need, bool keep);
  static void SetForceGC(bool forceGC);
  static void NextGotoGC() { m_bNeedGC = true; }
  static void ClearScene();
  static void ClearScene(int alias);
  // The object at `path` in the registered scenes (hidden groups included), else the engine's own search.
  static engine::GameObject* Find(const std::string& path);

  // --- frame-facing
  static bool IsInLoading();
  static bool IsGCInThisLoading();
  SceneSchedulerImpl& Scheduler() { return *m_kScheduler; }
  const char* TypeName() const override { return "SceneSchedulerNative"; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::Routine DoGoto(SceneSchedulerNative* self, int alias);
  // Stops the switch and its displays and forgets every group and loader.
  void ForgetGroups();
  static engine::Ref<SceneSchedulerNative> instance;
  int sceneLoadedHandler_ = 0;
  // Counts ForgetGroups calls: a switch whose script callback cleared the groups takes no further step.
  unsigned forgets_ = 0;
  std::unique_ptr<SceneSchedulerImpl> m_kScheduler = std::make_unique<SceneSchedulerImpl>();
};
