#pragma once

#include "engine/core/Object.h"
#include "engine/core/RoutineScheduler.h"

#include <cstddef>

namespace engine {

class Engine;
class GameObject;
class Transform;

// Behaviour attached to a scene object. The engine calls the hooks in a fixed order (see Engine::Step);
// an exception escaping a hook is logged and ends only that hook call.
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

  // Runs `routine` hosted on this component: at once up to its first suspension, then from the engine's
  // routine passes. Returns 0 when it already ended. Stopped when this object is deactivated or destroyed.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

 protected:
  // Runs while the component is being added.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // Runs once, before the first Update, in the first frame the component is active and enabled.
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class Engine;
  friend class GameObject;

  GameObject* owner_ = nullptr;
  size_t liveIndex_ = 0;
  bool enabled_ = true;
  bool started_ = false;
  bool awoken_ = false;
  bool destroying_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
};

}  // namespace engine
