#pragma once

#include "engine/core/Object.h"
#include "engine/core/RoutineScheduler.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class Engine;
class GameObject;
class Transform;

// Behaviour attached to a scene object. The engine calls the hooks in a fixed order (see Engine::Step);
// an exception escaping a hook is logged and ends only that hook call. The base Update, LateUpdate and
// OnGUI only tell the engine that the component has no such hook, so that frames stop visiting it: an
// override never calls them.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& GetGameObject() const { return *owner_; }
  Transform& GetTransform() const;
  Engine& GetEngine() const;
  // The owner's name, for logs.
  const std::string& Name() const;

  bool Enabled() const { return enabled_; }
  // Disabling calls OnDisable, enabling OnEnable (when the object is active in the hierarchy).
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool Started() const { return started_; }
  // True once Awake has run; a component of a tree still being built waits for the whole tree, so a
  // setter called then must not act on objects that may not stand yet.
  bool Awoken() const { return awoken_; }

  // Runs `routine` hosted on this component: at once up to its first suspension, then from the engine's
  // routine passes. Returns 0 when it already ended. Stopped when this object is deactivated or destroyed.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 protected:
  // Runs while the component is being added; for one added while a tree is being built (Engine::HoldWakes),
  // once the whole tree stands. No other hook runs before it, and OnDestroy only after it.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // Runs once, before the first Update, in the first frame the component is active and enabled.
  virtual void Start() {}
  virtual void Update() { lacksHooks_ |= kUpdateHook; }
  virtual void LateUpdate() { lacksHooks_ |= kLateUpdateHook; }
  // Once a frame, after the late pass: the component draws its immediate GUI here (GUI.h).
  virtual void OnGUI() { lacksHooks_ |= kGUIHook; }
  virtual void OnDestroy() {}
  // Runs on the components of an object that was just given a new parent.
  virtual void OnTransformParentChanged() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Engine;
  friend class GameObject;

  static constexpr uint8_t kUpdateHook = 1;
  static constexpr uint8_t kLateUpdateHook = 2;
  static constexpr uint8_t kGUIHook = 4;

  GameObject* owner_ = nullptr;
  size_t liveIndex_ = 0;
  uint64_t serial_ = 0;        // creation order
  uint8_t lacksHooks_ = 0;     // hooks found to be the base's no-op
  uint8_t listed_ = 0;         // in the engine's per-hook lists
  uint8_t pendingListed_ = 0;  // waiting to join them after the running pass
  bool enabled_ = true;
  bool started_ = false;
  bool awoken_ = false;
  bool destroying_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
  bool startQueued_ = false;    // enabled and waiting for its Start
};

}  // namespace engine
