#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/world/Camera.h"

#include <limits>
#include <vector>

namespace engine {

// A shape that rays hit. Shapes are tested in world space through their object's transform.
class Collider : public Component {
 public:
  // A trigger reports overlaps (engine/world/Triggers.h) and is still hit by rays.
  bool isTrigger = false;
  // Distance along `ray` to the first point of the shape, or a negative value when it is missed.
  virtual float Intersect(const Ray& ray) const = 0;
};

// A box by its centre and size in the object's local space.
class BoxCollider : public Collider {
 public:
  Vector3 center{0.f};
  Vector3 size{1.f};
  float Intersect(const Ray& ray) const override;
};

// A sphere by its centre in local space and its radius scaled by the object's largest scale axis.
class SphereCollider : public Collider {
 public:
  Vector3 center{0.f};
  float radius = 0.5f;
  float Intersect(const Ray& ray) const override;
};

// A capsule standing along the object's local y axis: `height` from end to end, the radius scaled by the larger
// of the object's x and z scales.
class CapsuleCollider : public Collider {
 public:
  Vector3 center{0.f};
  float radius = 0.5f;
  float height = 2.f;
  float Intersect(const Ray& ray) const override;
  // The world segment between the centres of its end spheres, and its world radius.
  void WorldSegment(Vector3& a, Vector3& b, float& worldRadius) const;
};

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point{0.f};
  float distance = 0;
};

class Physics {
 public:
  // Enables or disables every collider on the active objects under `root`, itself included.
  static void SetCollidersEnabled(GameObject& root, bool enabled);

  static constexpr int kAllLayers = -1;
  // Every layer but "Ignore Raycast" (layer 2): what a ray cast without a mask meets.
  static constexpr int kDefaultRaycastLayers = ~(1 << 2);
  // Every enabled collider on an active object of the layers in `layerMask` that the ray meets within
  // `maxDistance`, in no particular order (callers sort by distance when they need to).
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                            int layerMask = kAllLayers);
  // The nearest such hit; false when none.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
                      int layerMask = kAllLayers);
};

}  // namespace engine
