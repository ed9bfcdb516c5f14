#pragma once

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GUI.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Fills a freshly created scene (its objects are created while it is the active scene).
using SceneBuilder = std::function<void(Engine&, Scene&)>;

// The state of a scene load running over frames.
struct SceneLoadOperation {
  float progress = 0;
  bool isDone = false;
};

// The platform core: scenes and their objects, the clock, routines and the player loop.
// One Engine is current at a time (the most recently constructed one still alive).
//
// Step(dt) runs one frame in this order:
//   1. time: frame count, deltas, scaled and real time
//   2. frame-start hooks (input)
//   3. start pass: Start() of components not yet started that are active and enabled
//   4. Update() of started, active and enabled components, in creation order
//   5. routine pass: next-frame, timed and conditional waits
//   6. LateUpdate()
//   7. GUI pass: OnGUI(), whose labels replace the last pass's (GUILabels)
//   8. end of frame: end-of-frame waits, then requested scene loads, then deferred destruction
// Components added or enabled during a pass get their first hooks in the next pass of that kind; objects
// destroyed during a frame are gone at its end. A pass visits only the active and enabled components that
// have that hook, so its cost follows the components with work, not all that exist.
class Engine {
 public:
  Engine(const Clock& clock, const WallClock& wallClock);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The latest made engine that has not ended; null when none lives.
  static Engine* Current();

  // --- time
  const TimeState& Time() const { return time_; }
  void SetTimeScale(double scale);
  const Clock& GetClock() const { return clock_; }
  const WallClock& GetWallClock() const { return wallClock_; }
  Application& App() { return app_; }
  const Application& App() const { return app_; }

  // --- the loop
  void Step(double unscaledDelta);
  bool InFrame() const { return inFrame_; }
  // Hooks run at the start of every frame, before the start pass (the input system registers one).
  int AddFrameStartHook(std::function<void()> hook);
  void RemoveFrameStartHook(int id);

  // --- application events
  void SetPaused(bool paused);
  void SetFocused(bool focused);
  bool Paused() const { return paused_; }
  // Asks the host to end the run; the host then calls Shutdown.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  // OnApplicationQuit to every component, then destroys every object. Runs once; the destructor calls it.
  void Shutdown();

  // --- objects
  // A new root object in the active scene, or a child of `parent`.
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Destroys a scene object (with its children) or a component at the end of the frame; at once when no
  // frame is running. Null and already destroyed targets are ignored.
  void Destroy(Object* target);
  // Runs the destroy hooks now; handles read as empty from now on.
  void DestroyImmediate(Object* target);
  // Moves a root object (or the root of its hierarchy) to the kept-across-loads scene.
  void DontDestroyOnLoad(GameObject* object);
  // An active object by name, or by path from a root ("a/b/c"); `includeInactive` also finds inactive ones.
  GameObject* Find(std::string_view nameOrPath, bool includeInactive = false) const;
  // Tag look-ups visit the objects with the tag alone, not the scene; "first" is in the order of a walk of the
  // loaded scenes, then the kept one, depth first. Null when no active object has the tag.
  GameObject* FindWithTag(std::string_view tag) const;
  // The first active object with `tag` that `accept` takes, or null. Allocates nothing.
  GameObject* FindWithTag(std::string_view tag, const std::function<bool(GameObject*)>& accept) const;
  std::vector<GameObject*> FindObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : live_)
      if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->GetGameObject().ActiveInHierarchy())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    FindObjectsOfType(out, includeInactive);
    return out;
  }
  // The same into `out` (cleared first), so a caller that asks every frame keeps its storage.
  template <class T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    for (Component* c : live_)
      if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->GetGameObject().ActiveInHierarchy()))
        out.push_back(t);
  }
  size_t ObjectCount() const { return objects_.size(); }

  // --- building object trees
  // While a hold is open, components added anywhere get no hooks yet, so a described tree takes all its
  // objects, children, components and fields first, as an instantiated template does. Holds nest; the
  // outermost ReleaseWakes wakes the held components in this order: those of `roots` (and of the roots
  // given to inner releases) in hierarchy order, an object's components in their order before its
  // children's, then any other held one in creation order. All of them get Awake first, then those active
  // and enabled get OnEnable, in the same order; hooks they run see no hold. A release without a hold does
  // nothing.
  void HoldWakes();
  void ReleaseWakes(std::span<const Ref<GameObject>> roots);

  // --- scenes
  // Scenes that LoadScene can build, by name.
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  // Loads a registered scene; Single unloads every loaded scene except the kept-across-loads one and makes
  // the new one active. Requested during a frame, it happens at the frame's end. False for unknown names.
  bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // An additive load that reports when it is done: it completes at the end of the frame it was asked in (at
  // once outside a frame), its progress going from 0 to 1. Null (logged) for unknown names.
  std::shared_ptr<struct SceneLoadOperation> LoadSceneAsync(std::string_view name);
  // Forgets the builder of a scene name (its bundle is gone); loaded scenes of the name stay.
  void UnregisterScene(std::string_view name);
  // Unloads a loaded scene with its objects (at the frame's end during a frame). False when not loaded.
  bool UnloadScene(std::string_view name);
  // A new empty scene, loaded additively.
  Scene* CreateScene(std::string name);
  Scene* ActiveScene() const { return active_; }
  bool SetActiveScene(Scene* scene);
  Scene* GetSceneByName(std::string_view name) const;
  std::vector<Scene*> LoadedScenes() const;
  Scene& KeptScene() { return *kept_; }
  // Called after a scene has been loaded and built.
  int AddSceneLoadedHandler(std::function<void(Scene&, LoadSceneMode)> handler);
  void RemoveSceneLoadedHandler(int id);

  // --- routines
  RoutineScheduler& Routines() { return routines_; }

  // --- the immediate GUI
  // The labels the last GUI pass drew, in the order drawn.
  const std::vector<GUILabel>& GUILabels() const { return guiLabels_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class GUI;

  struct Handler {
    int id;
    std::function<void()> fn;
  };
  struct SceneHandler {
    int id;
    std::function<void(Scene&, LoadSceneMode)> fn;
  };
  // Active and enabled components that may have one hook, in creation order. Entries that leave during a
  // pass become holes (dropped at the frame's end); those that join during it wait in `pending`.
  struct HookList {
    struct Entry {
      uint64_t serial;
      Component* c;
    };
    uint8_t hook;
    std::vector<Entry> items;
    std::vector<Component*> pending;
    bool iterating = false;
    bool holes = false;
  };
  struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    bool unload;
    std::shared_ptr<struct SceneLoadOperation> operation;
  };

  void Register(Component* c);
  void RunAwake(Component* c);
  void EnableWhenActive(Component* c);
  void EnableComponent(Component* c);
  void DisableComponent(Component* c);
  void RetireComponent(Component* c);
  void DestroyObjectNow(GameObject* object);
  void NotifyParentChanged(GameObject* object);
  void DestroyComponentNow(Component* c);
  void Unroot(GameObject* object);
  void Root(GameObject* object, Scene* scene, int index = -1);
  void RunStartPass();
  template <class F>
  void RunHookPass(HookList& list, const char* name, F&& call);
  void List(HookList& list, Component* c);
  void Unlist(HookList& list, Component* c);
  static void Insert(HookList& list, Component* c);
  void RunEndOfFrame();
  void PerformLoad(const PendingLoad& load);
  void UnloadNow(Scene* scene);
  void Compact();
  GameObject* FindIn(const std::vector<GameObject*>& objects, std::string_view name, bool includeInactive) const;
  // The live objects that carry one tag, in no order; swapped out on removal (each object knows its slot).
  struct TagList {
    std::string tag;
    std::vector<GameObject*> objects;
  };
  const TagList* FindTagList(std::string_view tag) const;
  TagList* TagListOf(std::string_view tag);
  void AddTagged(GameObject* object);
  void RemoveTagged(GameObject* object);
  // Whether a walk of the scenes (loaded ones, then the kept one, depth first) meets `a` before `b`.
  bool WalksBefore(const GameObject* a, const GameObject* b) const;
  int SceneRank(const Scene* scene) const;
  template <class F>
  void Guard(Component* c, const char* hook, F&& fn);

  const Clock& clock_;
  const WallClock& wallClock_;
  Application app_;
  TimeState time_;
  double startReal_ = 0;
  RoutineScheduler routines_{time_};

  int deferredLayouts_ = 0;  // transforms whose layout is put off (see Transform::DeferLayout); outlives them
  std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<TagList>> tagLists_;      // a few: one per tag in use
  std::vector<std::unique_ptr<GameObject>> graveyard_;  // retired during a frame, freed at its end
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  std::vector<Component*> live_;  // every component, creation order; null slots until compaction
  std::vector<Component*> pendingStart_;
  HookList updates_{Component::kUpdateHook, {}, {}};
  HookList lateUpdates_{Component::kLateUpdateHook, {}, {}};
  HookList guis_{Component::kGUIHook, {}, {}};
  std::vector<GUILabel> guiLabels_;
  const Component* guiComponent_ = nullptr;  // the one whose OnGUI runs
  uint64_t nextSerial_ = 1;
  uint64_t changeCounter_ = 0;  // the sequence of hierarchy change stamps
  std::vector<Object*> destroyQueue_;
  int wakeHolds_ = 0;
  std::vector<Component*> heldWakes_;       // added under a hold, creation order
  std::vector<Ref<GameObject>> heldRoots_;  // roots given to inner releases
  bool liveDirty_ = false;

  std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes, the kept one first
  Scene* kept_ = nullptr;
  Scene* active_ = nullptr;
  int nextSceneHandle_ = 1;
  std::unordered_map<std::string, SceneBuilder> builders_;
  std::vector<PendingLoad> pendingLoads_;
  std::vector<SceneHandler> sceneHandlers_;
  std::vector<Handler> frameStartHooks_;
  int nextHandlerId_ = 1;

  bool inFrame_ = false;
  int hookDepth_ = 0;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool shutDown_ = false;
};

}  // namespace engine
