/*
 * Finds the first 2D collider a world segment meets by moving the segment into each collider's
 * local space and clipping it there. Linecast filters by enabled state and layer, asks each shape
 * for a fraction and keeps the smallest.
 */
#include "engine/world/Physics2D.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

float BoxCollider2D::IntersectSegment(Vector2 a, Vector2 b) const {
  Vector2 d = b - a;
  Vector2 lo = offset - size * 0.5f, hi = offset + size * 0.5f;
  float tmin = 0, tmax = 1;
  for (int axis = 0; axis < 2; ++axis) {
    // Along this axis the segment barely moves, so dividing by d would blow up; it misses unless
    // it starts between the two sides.
    if (std::fabs(d[axis]) < 1e-12f) {
      if (a[axis] < lo[axis] || a[axis] > hi[axis]) return -1;
      continue;
    }
    // Entry and exit shares: x from -2 to 2 against sides at -0.5 and 0.5 gives 0.375 and 0.625.
    float s = (lo[axis] - a[axis]) / d[axis], e = (hi[axis] - a[axis]) / d[axis];
    if (s > e) std::swap(s, e);
    tmin = std::max(tmin, s);
    tmax = std::min(tmax, e);
    if (tmin > tmax) return -1;
  }
  return tmin;
}

RaycastHit2D Physics2D::Linecast(Vector2 start, Vector2 end, int layerMask) {
  RaycastHit2D best;
  Engine* engine = Engine::Current();
  if (!engine) return best;
  float bestFraction = std::numeric_limits<float>::infinity();
  for (Collider2D* c : engine->FindObjectsOfType<Collider2D>()) {
    if (!c->Enabled() || !(layerMask & (1 << c->GetGameObject().Layer()))) continue;
    // The map to local space is affine, so a share along the local segment is the same share in the world.
    Matrix4x4 toLocal = c->GetTransform().WorldToLocal();
    Vector2 a = Vector2(toLocal * Vector4(start, 0.f, 1.f)), b = Vector2(toLocal * Vector4(end, 0.f, 1.f));
    float fraction = c->IntersectSegment(a, b);
    // On a tie the collider found earlier stays.
    if (fraction < 0 || fraction >= bestFraction) continue;
    bestFraction = fraction;
    best.collider = c;
    best.fraction = fraction;
    best.point = start + (end - start) * fraction;
    best.distance = glm::length(end - start) * fraction;
  }
  return best;
}

}  // namespace engine
