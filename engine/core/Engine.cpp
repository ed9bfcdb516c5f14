/*
 * Runs the frame loop over the components of all scenes and owns the objects behind them. A
 * component enters through Register, wakes, joins the start queue and the per-hook lists when
 * enabled, and leaves through DisableComponent and RetireComponent. Hooks can change all of this
 * while it is being walked, so passes blank entries instead of erasing them, and dead objects wait
 * in graveyards until no hook can be using them. During a frame, scene loads and Destroy calls are
 * queued and carried out by RunEndOfFrame; outside a frame they happen at once.
 */
#include "engine/core/Engine.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {
namespace {

// The live engines, latest made last: the current one is the latest that has not ended, so engines may end
// in any order without leaving a pointer to one that has.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> live;
  return live;
}
constexpr const char* kKeptSceneName = "DontDestroyOnLoad";
constexpr const char* kDefaultSceneName = "Untitled";

void CollectSubtree(GameObject* object, std::vector<GameObject*>& out) {
  out.push_back(object);
  for (GameObject* child : object->Children()) CollectSubtree(child, out);
}

// The components of `object`'s hierarchy in hierarchy order: an object's own before its children's.
void CollectHierarchyComponents(const GameObject& object, std::vector<Component*>& out) {
  object.ForEachComponent([&](Component* c) { out.push_back(c); });
  for (GameObject* child : object.Children()) CollectHierarchyComponents(*child, out);
}

}  // namespace

Engine::Engine(const Clock& clock, const WallClock& wallClock)
    : clock_(clock), wallClock_(wallClock), startReal_(clock.Now()) {
  LiveEngines().push_back(this);
  // Pushed directly, not through CreateScene, which would make it the active scene. It takes
  // handle 0 and index 0; other scenes get handles from 1 up.
  scenes_.push_back(std::make_unique<Scene>(0, kKeptSceneName));
  kept_ = scenes_.back().get();
  active_ = CreateScene(kDefaultSceneName);
}

Engine::~Engine() {
  // Runs while this engine is still listed, so hooks called by the shutdown can still reach it
  // through Current when it is the latest.
  Shutdown();
  std::vector<Engine*>& live = LiveEngines();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Engine* Engine::Current() {
  const std::vector<Engine*>& live = LiveEngines();
  return live.empty() ? nullptr : live.back();
}

// Runs one hook and keeps its exceptions from ending the pass. The depth is counted by a local
// object so that it drops again on a throw too; while it is above zero DestroyImmediate frees no
// memory, which keeps `c` readable for the log lines even if the hook destroyed it.
template <class F>
void Engine::Guard(Component* c, const char* hook, F&& fn) {
  struct Depth {
    int& d;
    explicit Depth(int& depth) : d(depth) { ++d; }
    ~Depth() { --d; }
  } depth(hookDepth_);
  try {
    fn();
  } catch (const std::exception& e) {
    LogError("{}.{} on \"{}\": {}", c->TypeName(), hook, c->Name(), e.what());
  } catch (...) {
    LogError("{}.{} on \"{}\": unknown exception", c->TypeName(), hook, c->Name());
  }
}

// A negative scale becomes 0, so scaled time can stop but not run backwards.
void Engine::SetTimeScale(double scale) { time_.timeScale = scale < 0 ? 0 : scale; }

int Engine::AddFrameStartHook(std::function<void()> hook) {
  frameStartHooks_.push_back({nextHandlerId_, std::move(hook)});
  // Scene handlers draw from the same counter, so an id is unique across both kinds.
  return nextHandlerId_++;
}

void Engine::RemoveFrameStartHook(int id) {
  std::erase_if(frameStartHooks_, [&](const Handler& h) { return h.id == id; });
}

// ---------------------------------------------------------------- the loop

void Engine::Step(double unscaledDelta) {
  if (shutDown_) return;
  inFrame_ = true;
  if (unscaledDelta < 0) unscaledDelta = 0;
  ++time_.frameCount;
  time_.unscaledDeltaTime = unscaledDelta;
  // With a delta of 0.02 and a scale of 0.5, deltaTime is 0.01: unscaledTime moves on by 0.02 and
  // time by 0.01. The real time below is read from the clock and ignores both numbers.
  time_.deltaTime = unscaledDelta * time_.timeScale;
  time_.unscaledTime += unscaledDelta;
  time_.time += time_.deltaTime;
  time_.realtimeSinceStartup = clock_.Now() - startReal_;

  for (size_t i = 0; i < frameStartHooks_.size(); ++i) frameStartHooks_[i].fn();

  RunStartPass();

  RunHookPass(updates_, "Update", [](Component* c) { c->Update(); });
  routines_.RunPass(false);
  RunHookPass(lateUpdates_, "LateUpdate", [](Component* c) { c->LateUpdate(); });
  // Cleared just before the pass rather than at the frame's end, so the labels stay readable
  // between frames.
  guiLabels_.clear();
  RunHookPass(guis_, "OnGUI", [this](Component* c) {
    guiComponent_ = c;
    c->OnGUI();
  });
  guiComponent_ = nullptr;

  RunEndOfFrame();
  // Memory is released only from here on: until now, hooks, queues and lists could still hold
  // pointers to what died in this frame.
  inFrame_ = false;
  graveyard_.clear();
  componentGraveyard_.clear();
  Compact();
}

template <class F>
void Engine::RunHookPass(HookList& list, const char* name, F&& call) {
  list.iterating = true;
  // The count and the indexes hold for the whole pass, because while `iterating` is set List adds
  // to `pending` and Unlist leaves a hole.
  size_t count = list.items.size();
  for (size_t i = 0; i < count; ++i) {
    // Listed components are active and enabled (leaving either state unlists them).
    Component* c = list.items[i].c;
    // A component enabled after this frame's start pass is listed but not started, so it is passed
    // over until its Start has run.
    if (!c || !c->started_) continue;
    Guard(c, name, [&] { call(c); });
    // The base hook sets this bit when called, so a component without an override costs one call;
    // List then refuses it for good.
    if (c->lacksHooks_ & list.hook) Unlist(list, c);
  }
  list.iterating = false;
  for (Component* c : list.pending)
    if (c->pendingListed_ & list.hook) {
      // Clearing the bit also settles duplicates: a component listed, unlisted and listed again
      // during one pass has two pending entries, and the second finds the bit gone.
      c->pendingListed_ &= static_cast<uint8_t>(~list.hook);
      Insert(list, c);
    }
  list.pending.clear();
}

// Keeps the list sorted by serial, which is creation order. With serials 3, 5 and 9, a component
// with serial 7 goes between 5 and 9. A hole keeps its serial, so the search still works across
// it.
void Engine::Insert(HookList& list, Component* c) {
  auto it = std::lower_bound(list.items.begin(), list.items.end(), c->serial_,
                             [](const HookList::Entry& e, uint64_t serial) { return e.serial < serial; });
  if (it != list.items.end() && it->serial == c->serial_) it->c = c;  // its own hole
  else list.items.insert(it, {c->serial_, c});
  c->listed_ |= list.hook;
}

void Engine::List(HookList& list, Component* c) {
  // One test covers three reasons to do nothing: the hook is known to be missing, the component is
  // already listed, or it is already waiting.
  if ((c->lacksHooks_ | c->listed_ | c->pendingListed_) & list.hook) return;
  if (!list.iterating) {
    Insert(list, c);
    return;
  }
  c->pendingListed_ |= list.hook;
  list.pending.push_back(c);
}

void Engine::Unlist(HookList& list, Component* c) {
  c->pendingListed_ &= static_cast<uint8_t>(~list.hook);  // a pending entry is skipped when merged
  if (!(c->listed_ & list.hook)) return;
  c->listed_ &= static_cast<uint8_t>(~list.hook);
  auto it = std::lower_bound(list.items.begin(), list.items.end(), c->serial_,
                             [](const HookList::Entry& e, uint64_t serial) { return e.serial < serial; });
  if (it == list.items.end() || it->c != c) return;
  // The slot is blanked, not erased, since a running pass may be indexing this list; Compact
  // removes it later.
  it->c = nullptr;
  list.holes = true;
}

void Engine::RunStartPass() {
  // Only enabled components wait here (disabling takes them out), in creation order. Starts may add
  // components; those start in this pass too.
  std::erase(pendingStart_, nullptr);
  // Needs the nulls gone, as it reads each serial. The queue is in order of enabling, which
  // differs from creation order when an older component is enabled late.
  std::sort(pendingStart_.begin(), pendingStart_.end(),
            [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
  // The size is read anew each round, so components queued by a Start are reached too, after the
  // sorted ones.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c || c->started_ || c->destroying_ || !c->IsActiveAndEnabled()) continue;
    // Set before the hook, so a Start that disables and re-enables its component does not queue it
    // again, and one that throws is not repeated.
    c->started_ = true;
    c->startQueued_ = false;
    Guard(c, "Start", [c] { c->Start(); });
  }
  std::erase_if(pendingStart_, [](Component* c) { return !c || c->started_; });
}

void Engine::RunEndOfFrame() {
  // End-of-frame waits resume before loads and destruction, so they still see the frame's objects.
  routines_.RunPass(true);

  // Loads requested by the loads themselves (a scene's build asking for another) run in the next frame.
  std::vector<PendingLoad> loads;
  loads.swap(pendingLoads_);
  for (const PendingLoad& load : loads) PerformLoad(load);

  // Destroy hooks may destroy more; keep going until the queue is empty.
  while (!destroyQueue_.empty()) {
    std::vector<Object*> queue;
    // Swapped out because Destroy calls made by the hooks push to the member queue. A target
    // queued twice, or already destroyed with an unloaded scene, is still allocated in a
    // graveyard, so looking at it again is valid.
    queue.swap(destroyQueue_);
    for (Object* target : queue) DestroyImmediate(target);
  }
}

// Must not run while a pass or a hook is walking the lists, since it shifts their entries.
void Engine::Compact() {
  for (HookList* list : {&updates_, &lateUpdates_, &guis_}) {
    if (!list->holes) continue;
    list->holes = false;
    std::erase_if(list->items, [](const HookList::Entry& e) { return !e.c; });
  }
  if (!liveDirty_) return;
  liveDirty_ = false;
  size_t out = 0;
  for (Component* c : live_) {
    if (!c) continue;
    // Moves survivors forward in place and keeps their order. From [A, null, B, C] it makes [A, B,
    // C], with B's index going from 2 to 1 and C's from 3 to 2; RetireComponent relies on these
    // indexes to find its slot.
    c->liveIndex_ = out;
    live_[out++] = c;
  }
  live_.resize(out);
}

// ---------------------------------------------------------------- application events

void Engine::SetPaused(bool paused) {
  paused_ = paused;
  // Components added by the hooks lie beyond this count and miss the call. Ones destroyed by them
  // leave a null slot, and the list can't shrink while a hook runs. Disabled components on active
  // objects are called too.
  size_t count = live_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = live_[i];
    if (c && c->GetGameObject().ActiveInHierarchy())
      Guard(c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
  }
}

// Works as SetPaused does, but the engine keeps no focus state of its own.
void Engine::SetFocused(bool focused) {
  size_t count = live_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = live_[i];
    if (c && c->GetGameObject().ActiveInHierarchy())
      Guard(c, "OnApplicationFocus", [c, focused] { c->OnApplicationFocus(focused); });
  }
}

void Engine::Shutdown() {
  if (shutDown_) return;
  size_t count = live_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = live_[i];
    if (c) Guard(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
  }
  // Set after the quit hooks, which still see a running engine, and before the destruction, from
  // which point Step does nothing.
  shutDown_ = true;
  pendingLoads_.clear();
  destroyQueue_.clear();
  // Goes backwards so that the kept scene, at index 0, is destroyed last.
  for (size_t i = scenes_.size(); i-- > 0;) {
    // A copy, because destroying a root takes it out of the scene's own list.
    std::vector<GameObject*> roots = scenes_[i]->roots_;
    for (GameObject* root : roots) DestroyObjectNow(root);
  }
  graveyard_.clear();
  componentGraveyard_.clear();
  objects_.clear();
  tagLists_.clear();
}

// ---------------------------------------------------------------- objects and components

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* object = owned.get();
  objects_.emplace(object, std::move(owned));
  AddTagged(object);
  if (parent) {
    // A child gets no scene pointer; only roots carry one, and code that needs a child's scene
    // climbs to its root.
    object->parent_ = parent;
    parent->children_.push_back(object);
    object->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->MarkChanged();
  } else {
    // Unloading the last scene leaves none active, so a default one is made on demand.
    if (!active_) active_ = CreateScene(kDefaultSceneName);
    Root(object, active_);
  }
  return object;
}

void Engine::Root(GameObject* object, Scene* scene, int index) {
  if (!scene) scene = active_ ? active_ : (active_ = CreateScene(kDefaultSceneName));
  object->scene_ = scene;
  auto& roots = scene->roots_;
  // With three roots, index 1 makes the object the second one, while -1 or 7 appends it.
  if (index < 0 || index > static_cast<int>(roots.size())) roots.push_back(object);
  else roots.insert(roots.begin() + index, object);
}

void Engine::Unroot(GameObject* object) {
  if (!object->scene_) return;
  auto& roots = object->scene_->roots_;
  roots.erase(std::remove(roots.begin(), roots.end(), object), roots.end());
  object->scene_ = nullptr;
}

// Serials only grow and new components are appended, so `live_` is in creation order. Under a hold
// the hooks wait for ReleaseWakes; otherwise Awake runs here, and the enable step then checks the
// state again because Awake may have disabled or destroyed the component.
void Engine::Register(Component* c) {
  c->serial_ = nextSerial_++;
  c->liveIndex_ = live_.size();
  live_.push_back(c);
  if (wakeHolds_ > 0) {
    heldWakes_.push_back(c);
    return;
  }
  RunAwake(c);
  EnableWhenActive(c);
}

void Engine::RunAwake(Component* c) {
  if (c->awoken_ || c->destroying_) return;
  // Set before the hook, so a component that enables itself inside Awake passes the check in
  // EnableComponent.
  c->awoken_ = true;
  Guard(c, "Awake", [c] { c->Awake(); });
}

void Engine::EnableWhenActive(Component* c) {
  if (!c->destroying_ && c->enabled_ && c->owner_->ActiveInHierarchy()) EnableComponent(c);
}

void Engine::HoldWakes() { ++wakeHolds_; }

void Engine::ReleaseWakes(std::span<const Ref<GameObject>> roots) {
  if (wakeHolds_ == 0) return;
  if (--wakeHolds_ > 0) {
    // With two holds open, the inner release takes the count to 1 and only hands its roots on; the
    // outer one takes it to 0 and wakes everything.
    heldRoots_.insert(heldRoots_.end(), roots.begin(), roots.end());
    return;
  }
  std::vector<Ref<GameObject>> all(roots.begin(), roots.end());
  all.insert(all.end(), heldRoots_.begin(), heldRoots_.end());
  heldRoots_.clear();
  std::vector<Component*> order;
  for (const Ref<GameObject>& root : all)
    if (GameObject* o = root.Get()) CollectHierarchyComponents(*o, order);
  // Components under the roots are listed a second time here. If object A has child B and their
  // components were added as b, a, the order becomes a, b, b, a; the `awoken_` and
  // `enabledCalled_` flags make the repeats do nothing.
  order.insert(order.end(), heldWakes_.begin(), heldWakes_.end());
  // Emptied before any hook runs, so a hook that opens its own hold starts with a clean list.
  heldWakes_.clear();
  // Every component of the tree wakes before any enable step runs, so an enable step finds the others
  // made as their creation left them. Keeps what the hooks destroy in the graveyards until every listed
  // component has been looked at.
  ++hookDepth_;
  // Drops components that were awake before this release, such as those of an existing object
  // given as a root.
  std::erase_if(order, [](Component* c) { return c->awoken_; });
  for (Component* c : order) RunAwake(c);
  for (Component* c : order) EnableWhenActive(c);
  --hookDepth_;
}

// The flag, the start queue and the lists are all set before OnEnable runs, so a hook that
// disables its component again finds everything in place for DisableComponent to undo.
void Engine::EnableComponent(Component* c) {
  if (c->enabledCalled_ || c->destroying_ || !c->awoken_) return;
  c->enabledCalled_ = true;
  if (!c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    pendingStart_.push_back(c);
  }
  List(updates_, c);
  List(lateUpdates_, c);
  List(guis_, c);
  Guard(c, "OnEnable", [c] { c->OnEnable(); });
}

// `enabledCalled_` pairs the hooks: OnDisable runs only after an OnEnable, and once for each.
void Engine::DisableComponent(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  if (c->startQueued_) {
    c->startQueued_ = false;
    // Replaced by null rather than erased, since RunStartPass may be walking the queue by index.
    std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
  }
  Unlist(updates_, c);
  Unlist(lateUpdates_, c);
  Unlist(guis_, c);
  Guard(c, "OnDisable", [c] { c->OnDisable(); });
}

void Engine::RetireComponent(Component* c) {
  if (c->liveIndex_ < live_.size() && live_[c->liveIndex_] == c) {
    live_[c->liveIndex_] = nullptr;
    liveDirty_ = true;
  }
  std::replace(pendingStart_.begin(), pendingStart_.end(), c, static_cast<Component*>(nullptr));
  Unlist(updates_, c);
  Unlist(lateUpdates_, c);
  Unlist(guis_, c);
  // A component destroyed under a hold has to leave this list as well, because it holds plain
  // pointers.
  if (!c->awoken_) std::erase(heldWakes_, c);
  c->Retire();
}

void Engine::Destroy(Object* target) {
  if (!target || target->Id().generation == 0) return;
  if (!inFrame_) {
    DestroyImmediate(target);
    return;
  }
  // Until the end of the frame the target keeps its place in the scene and goes on getting its
  // hooks.
  destroyQueue_.push_back(target);
}

void Engine::DestroyImmediate(Object* target) {
  if (!target || target->Id().generation == 0) return;
  if (auto* object = dynamic_cast<GameObject*>(target)) {
    DestroyObjectNow(object);
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    DestroyComponentNow(c);
  }
  // If an OnDestroy outside a frame destroys a second object, the inner call sees a depth of 1 and
  // frees nothing; the outer call, back at 0, frees both.
  if (!inFrame_ && hookDepth_ == 0) {
    // Outside a frame and outside any hook nothing can still be using the dead: free them now.
    graveyard_.clear();
    componentGraveyard_.clear();
    Compact();
  }
}

void Engine::DestroyComponentNow(Component* c) {
  if (c->destroying_) return;
  // Set first, so that a hook destroying the component again returns at once and none can enable
  // it or start a routine on it.
  c->destroying_ = true;
  DisableComponent(c);
  routines_.StopAll(c);
  if (c->awoken_) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
  RetireComponent(c);
  c->owner_->MarkChanged();
  auto& list = c->owner_->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
  if (it != list.end()) {
    // Ownership moves to the graveyard instead of ending here, as the call may come from one of
    // the component's own methods.
    componentGraveyard_.push_back(std::move(*it));
    list.erase(it);
  }
}

void Engine::DestroyObjectNow(GameObject* object) {
  if (object->destroying_) return;
  std::vector<GameObject*> subtree;
  CollectSubtree(object, subtree);
  // The whole subtree is marked before any hook runs, so hooks that destroy a descendant do
  // nothing and look-ups skip all of it.
  for (GameObject* o : subtree) o->destroying_ = true;

  object->MarkChanged();
  if (object->parent_) {
    auto& siblings = object->parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), object), siblings.end());
    object->parent_ = nullptr;
  } else {
    Unroot(object);
  }

  for (GameObject* o : subtree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      // Already being destroyed, as when a component's OnDestroy destroys its own object; the
      // outer call finishes that one.
      if (c->destroying_) continue;
      c->destroying_ = true;
      DisableComponent(c);
      routines_.StopAll(c);
      if (c->awoken_) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
      RetireComponent(c);
    }
  }
  // A second loop, so that every hook in the subtree has run before any object in it is retired.
  // The components stay in their objects and are freed with them.
  for (GameObject* o : subtree) {
    RemoveTagged(o);
    o->Retire();
    auto it = objects_.find(o);
    if (it != objects_.end()) {
      graveyard_.push_back(std::move(it->second));
      objects_.erase(it);
    }
  }
}

void Engine::NotifyParentChanged(GameObject* object) {
  for (size_t i = 0; i < object->components_.size(); ++i) {
    Component* c = object->components_[i].get();
    if (!c->destroying_ && c->awoken_) Guard(c, "OnTransformParentChanged", [c] { c->OnTransformParentChanged(); });
  }
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->parent_) root = root->parent_;
  if (root->scene_ == kept_) return;
  Unroot(root);
  // The object joins the end of the kept scene's roots, and its children come along since only the
  // root is listed.
  Root(root, kept_);
}

GameObject* Engine::FindIn(const std::vector<GameObject*>& objects, std::string_view name, bool includeInactive) const {
  for (GameObject* o : objects) {
    if (o->destroying_) continue;
    // An inactive match doesn't end the search: its children and later objects are still tried.
    if (o->name_ == name && (includeInactive || o->activeInHierarchy_)) return o;
    if (GameObject* found = FindIn(o->children_, name, includeInactive)) return found;
  }
  return nullptr;
}

GameObject* Engine::Find(std::string_view nameOrPath, bool includeInactive) const {
  if (nameOrPath.find('/') == std::string_view::npos) {
    for (Scene* scene : LoadedScenes())
      if (GameObject* o = FindIn(scene->roots_, nameOrPath, includeInactive)) return o;
    return FindIn(kept_->roots_, nameOrPath, includeInactive);
  }
  std::string_view path = nameOrPath;
  // "/a/b/c" loses its first slash and splits into root "a" and rest "b/c". "/a" leaves an empty
  // rest, so it matches roots only, whereas plain "a" matches at any depth.
  if (path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  std::vector<Scene*> scenes = LoadedScenes();
  scenes.push_back(kept_);
  for (Scene* scene : scenes) {
    for (GameObject* root : scene->roots_) {
      if (root->destroying_ || root->name_ != rootName) continue;
      GameObject* found = rest.empty() ? root : root->FindChild(rest);
      // When this root has no usable match, later roots of the same name get their turn.
      if (found && (includeInactive || found->activeInHierarchy_)) return found;
    }
  }
  return nullptr;
}

const Engine::TagList* Engine::FindTagList(std::string_view tag) const {
  for (const auto& list : tagLists_)
    if (list->tag == tag) return list.get();
  return nullptr;
}

Engine::TagList* Engine::TagListOf(std::string_view tag) {
  for (auto& list : tagLists_)
    if (list->tag == tag) return list.get();
  return nullptr;
}

void Engine::AddTagged(GameObject* object) {
  TagList* list = TagListOf(object->tag_);
  if (!list) list = tagLists_.emplace_back(std::make_unique<TagList>(TagList{object->tag_, {}})).get();
  object->tagSlot_ = list->objects.size();
  list->objects.push_back(object);
}

// Fills the gap with the last object: removing A from [A, B, C] gives [C, B], and C's slot becomes
// 0. The list is found through `tag_`, so this has to run before an object's tag changes.
void Engine::RemoveTagged(GameObject* object) {
  TagList* list = TagListOf(object->tag_);
  if (!list || object->tagSlot_ >= list->objects.size() || list->objects[object->tagSlot_] != object) return;
  GameObject* last = list->objects.back();
  list->objects[object->tagSlot_] = last;
  last->tagSlot_ = object->tagSlot_;
  list->objects.pop_back();
}

int Engine::SceneRank(const Scene* scene) const {
  // The kept scene is first in `scenes_` but last in a walk. With [kept, S1, S2] the ranks are S1
  // 1, S2 2, kept 3, and 4 for a scene not in the list.
  if (scene == kept_) return static_cast<int>(scenes_.size());
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].get() == scene) return static_cast<int>(i);
  return static_cast<int>(scenes_.size()) + 1;
}

bool Engine::WalksBefore(const GameObject* a, const GameObject* b) const {
  // Sorting needs a strict order, in which an object does not come before itself.
  if (a == b) return false;
  auto depth = [](const GameObject* o) {
    int d = 0;
    for (; o->parent_; o = o->parent_) ++d;
    return d;
  };
  int da = depth(a), db = depth(b);
  const GameObject* x = a;
  const GameObject* y = b;
  // Brings both to the same depth. If `a` is at depth 3 and `b` at depth 1, `x` climbs two levels;
  // meeting `y` there means `b` holds `a`.
  for (; da > db; --da) x = x->parent_;
  for (; db > da; --db) y = y->parent_;
  // One holds the other: the holder comes first.
  if (x == y) return x == a;
  // Climbs in step until the two share a parent, or both are roots and share a null one.
  while (x->parent_ != y->parent_) {
    x = x->parent_;
    y = y->parent_;
  }
  // Siblings (or roots of one scene): the earlier of the two; roots of two scenes: the earlier scene.
  if (!x->parent_ && x->scene_ != y->scene_) return SceneRank(x->scene_) < SceneRank(y->scene_);
  for (const GameObject* o : x->parent_ ? x->parent_->children_ : x->scene_->roots_) {
    if (o == x) return true;
    if (o == y) return false;
  }
  return false;
}

std::vector<GameObject*> Engine::FindObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  if (const TagList* list = FindTagList(tag))
    for (GameObject* o : list->objects)
      if (!o->destroying_ && o->activeInHierarchy_) out.push_back(o);
  std::sort(out.begin(), out.end(), [this](const GameObject* a, const GameObject* b) { return WalksBefore(a, b); });
  return out;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  return FindWithTag(tag, [](GameObject*) { return true; });
}

GameObject* Engine::FindWithTag(std::string_view tag, const std::function<bool(GameObject*)>& accept) const {
  const TagList* list = FindTagList(tag);
  if (!list) return nullptr;
  GameObject* first = nullptr;
  for (GameObject* o : list->objects) {
    if (o->destroying_ || !o->activeInHierarchy_) continue;
    // Objects later in the walk than the best so far are skipped before `accept` is asked, so it
    // may not see every candidate. It must not add or remove objects of this tag, as their list is
    // being walked.
    if (first && !WalksBefore(o, first)) continue;
    if (accept(o)) first = o;
  }
  return first;
}

// ---------------------------------------------------------------- scenes

void Engine::RegisterScene(std::string name, SceneBuilder builder) { builders_[std::move(name)] = std::move(builder); }

bool Engine::HasScene(std::string_view name) const { return builders_.count(std::string(name)) > 0; }

bool Engine::LoadScene(std::string_view name, LoadSceneMode mode) {
  if (!HasScene(name)) {
    LogError("Scene '{}' couldn't be loaded: it is not a known scene", name);
    return false;
  }
  PendingLoad load{std::string(name), mode, false, nullptr};
  // True means the request was taken; during a frame the scene does not exist yet when this
  // returns.
  if (inFrame_) pendingLoads_.push_back(std::move(load));
  else PerformLoad(load);
  return true;
}

std::shared_ptr<SceneLoadOperation> Engine::LoadSceneAsync(std::string_view name) {
  if (!HasScene(name)) {
    LogError("Scene '{}' couldn't be loaded: it is not a known scene", name);
    return nullptr;
  }
  auto operation = std::make_shared<SceneLoadOperation>();
  PendingLoad load{std::string(name), LoadSceneMode::Additive, false, operation};
  if (inFrame_) pendingLoads_.push_back(std::move(load));
  else PerformLoad(load);
  return operation;
}

void Engine::UnregisterScene(std::string_view name) { builders_.erase(std::string(name)); }

bool Engine::UnloadScene(std::string_view name) {
  if (!GetSceneByName(name)) return false;
  PendingLoad load{std::string(name), LoadSceneMode::Additive, true, nullptr};
  if (inFrame_) pendingLoads_.push_back(std::move(load));
  else PerformLoad(load);
  return true;
}

void Engine::PerformLoad(const PendingLoad& load) {
  if (load.unload) {
    // Looked up again by name, since the scene may have gone between the request and the frame's
    // end.
    if (Scene* scene = GetSceneByName(load.name)) UnloadNow(scene);
    return;
  }
  if (load.mode == LoadSceneMode::Single) {
    // A snapshot, because each unload removes an entry from `scenes_`.
    std::vector<Scene*> loaded = LoadedScenes();
    for (Scene* scene : loaded) UnloadNow(scene);
  }
  Scene* previous = active_;
  Scene* scene = CreateScene(load.name);
  // Active during the build so that root objects the builder creates land in this scene. An
  // additive load then gives the place back, unless no scene was active before.
  active_ = scene;
  auto it = builders_.find(load.name);
  if (it != builders_.end()) it->second(*this, *scene);
  if (load.mode == LoadSceneMode::Additive && previous) active_ = previous;
  if (load.operation) {
    load.operation->progress = 1;
    load.operation->isDone = true;
  }
  // A copy lets handlers add or remove handlers; one removed by an earlier handler still runs for
  // this load.
  std::vector<SceneHandler> handlers = sceneHandlers_;
  for (auto& h : handlers) h.fn(*scene, load.mode);
}

void Engine::UnloadNow(Scene* scene) {
  std::vector<GameObject*> roots = scene->roots_;
  for (GameObject* root : roots) DestroyObjectNow(root);
  scene->loaded_ = false;
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [scene](auto& s) { return s.get() == scene; });
  // Keeps the scene alive until the function returns, as its pointer is still compared with the
  // active one below.
  std::unique_ptr<Scene> owned = std::move(*it);
  scenes_.erase(it);
  if (active_ == scene) {
    std::vector<Scene*> loaded = LoadedScenes();
    active_ = loaded.empty() ? nullptr : loaded.front();
  }
}

Scene* Engine::CreateScene(std::string name) {
  scenes_.push_back(std::make_unique<Scene>(nextSceneHandle_++, std::move(name)));
  Scene* scene = scenes_.back().get();
  // A new scene becomes active only when there is none; otherwise the caller has to switch.
  if (!active_) active_ = scene;
  return scene;
}

bool Engine::SetActiveScene(Scene* scene) {
  // The kept scene can't be made active, so objects reach it only by being moved or rooted there
  // explicitly.
  if (!scene || scene == kept_ || !scene->loaded_) return false;
  active_ = scene;
  return true;
}

Scene* Engine::GetSceneByName(std::string_view name) const {
  // Of several loaded scenes with one name the earliest wins. The kept scene is left out, so
  // UnloadScene can't reach it.
  for (auto& s : scenes_)
    if (s.get() != kept_ && s->name_ == name) return s.get();
  return nullptr;
}

std::vector<Scene*> Engine::LoadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_)
    if (s.get() != kept_) out.push_back(s.get());
  return out;
}

int Engine::AddSceneLoadedHandler(std::function<void(Scene&, LoadSceneMode)> handler) {
  sceneHandlers_.push_back({nextHandlerId_, std::move(handler)});
  return nextHandlerId_++;
}

void Engine::RemoveSceneLoadedHandler(int id) {
  std::erase_if(sceneHandlers_, [&](const SceneHandler& h) { return h.id == id; });
}

}  // namespace engine
