#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/world/Physics.h"

#include <vector>

namespace engine {

class Engine;

enum RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};

// A body of the physics world. Nothing is simulated here (no gravity, no forces): a body holds its settings
// and makes the colliders on its object and below it report trigger overlaps.
class Rigidbody : public Component {
 public:
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = RigidbodyConstraints::None;
};

// Implemented by components that want trigger reports about the colliders on their object.
class TriggerReceiver {
 public:
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}

 protected:
  ~TriggerReceiver() = default;
};

// The trigger reports of one engine, at the start of every frame: for each pair of overlapping colliders of
// which one is a trigger and one belongs to a body, the receivers on each collider's object (and on its body's
// object) hear enter in the first frame of the overlap, stay in every frame of it (the first included) and
// exit in the first frame without it. A pair whose collider is disabled, deactivated or destroyed ends
// without an exit.
class TriggerReports {
 public:
  explicit TriggerReports(Engine& engine);
  ~TriggerReports();
  TriggerReports(const TriggerReports&) = delete;
  TriggerReports& operator=(const TriggerReports&) = delete;

  // One pass (the frame-start hook runs it).
  void Step();
  // Whether the two colliders' shapes overlap now, whatever their trigger and body settings.
  static bool Overlap(const Collider& a, const Collider& b);

 private:
  struct Pair {
    Ref<Collider> a, b;
    bool seen = false;
  };
  enum class Kind { Enter, Stay, Exit };
  struct Event {
    Kind kind;
    Ref<Collider> a, b;
  };
  void Send(const Event& e);

  Engine& engine_;
  int hookId_ = 0;
  std::vector<Pair> pairs_;
  std::vector<Collider*> scratch_;
  std::vector<Event> events_;
};

}  // namespace engine
