#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

// A shape in the xy plane that 2D casts hit. It is tested in its object's local space, whose z is ignored,
// so a flat UI object's position, scale and turn about z place it.
class Collider2D : public Component {
 public:
  Vector2 offset{0.f};
  // The share (0..1) of the local segment a -> b where it first meets the shape (0 when a lies inside), or a
  // negative value when it is missed.
  virtual float IntersectSegment(Vector2 a, Vector2 b) const = 0;
};

// A rectangle by its size around `offset`, in local units.
class BoxCollider2D : public Collider2D {
 public:
  Vector2 size{1.f};
  float IntersectSegment(Vector2 a, Vector2 b) const override;
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point{0.f};
  float fraction = 0;  // share of the cast segment
  float distance = 0;
  explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
 public:
  static constexpr int kAllLayers = -1;
  // The first enabled 2D collider on an active object of the layers in `layerMask` that the segment from
  // `start` to `end` meets (in world x and y); an empty hit when none.
  static RaycastHit2D Linecast(Vector2 start, Vector2 end, int layerMask = kAllLayers);
};

}  // namespace engine
