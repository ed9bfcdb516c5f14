/*
 * Casts rays against box, sphere and capsule colliders and reports what they hit. RaycastAll
 * scales the ray direction to unit length and hands that ray to each collider's Intersect, which
 * answers with a distance along it, 0 when the ray starts inside the shape, or -1 for a miss.
 * Raycast then keeps the nearest of those hits. The sphere and capsule formulas rely on the unit
 * direction, so a direct caller of Intersect must normalise first.
 */
#include "engine/world/Physics.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace engine {

float BoxCollider::Intersect(const Ray& ray) const {
  // Slab test in the box's local space, so rotated and scaled boxes are exact.
  const Transform& t = GetTransform();
  Matrix4x4 toLocal = t.WorldToLocal();
  Vector3 o = Vector3(toLocal * Vector4(ray.origin, 1.f));
  Vector3 d = Vector3(toLocal * Vector4(ray.direction, 0.f));
  Vector3 lo = center - size * 0.5f, hi = center + size * 0.5f;
  // Starting tmin at 0 rejects a box wholly behind the origin, as its tmax is negative, and gives
  // 0 from inside.
  float tmin = 0, tmax = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to this pair of faces never crosses them, so it misses unless it starts
    // between them; this also avoids dividing by zero.
    if (std::fabs(d[axis]) < 1e-12f) {
      if (o[axis] < lo[axis] || o[axis] > hi[axis]) return -1;
      continue;
    }
    // With size 1, scale 2 and a ray from 5 units away, the local origin is -2.5 and the direction
    // 0.5, so a = 4 and b = 6: world distances.
    float a = (lo[axis] - o[axis]) / d[axis], b = (hi[axis] - o[axis]) / d[axis];
    if (a > b) std::swap(a, b);
    tmin = std::max(tmin, a);
    tmax = std::min(tmax, b);
    if (tmin > tmax) return -1;
  }
  // Local ray parameters equal world ones: the direction was carried over by the same matrix.
  return tmin;
}

float SphereCollider::Intersect(const Ray& ray) const {
  const Transform& t = GetTransform();
  Vector3 scale = glm::abs(t.LossyScale());
  // The largest axis scale is used, so a sphere stays round under uneven scaling.
  float r = radius * std::max({scale.x, scale.y, scale.z});
  Vector3 c = t.TransformPoint(center);
  Vector3 m = ray.origin - c;
  float b = glm::dot(m, ray.direction);
  float cc = glm::dot(m, m) - r * r;
  // Outside and heading away: the roots would lie behind the origin.
  if (cc > 0 && b > 0) return -1;
  float disc = b * b - cc;
  if (disc < 0) return -1;
  return std::max(0.f, -b - std::sqrt(disc));
}

void CapsuleCollider::WorldSegment(Vector3& a, Vector3& b, float& worldRadius) const {
  const Transform& t = GetTransform();
  Vector3 scale = glm::abs(t.LossyScale());
  worldRadius = radius * std::max(scale.x, scale.z);
  // The height includes both caps: height 2 and radius 0.5 at scale 1 leave half = 0.5. A capsule
  // shorter than its diameter collapses to a sphere.
  float half = std::max(0.f, height * scale.y * 0.5f - worldRadius);
  Vector3 c = t.TransformPoint(center), up = glm::normalize(t.TransformDirection({0, 1, 0}));
  a = c - up * half;
  b = c + up * half;
}

float CapsuleCollider::Intersect(const Ray& ray) const {
  Vector3 a, b;
  float r;
  WorldSegment(a, b, r);
  // The body as a cylinder between the end spheres' centres, then the two spheres.
  Vector3 ba = b - a, oa = ray.origin - a;
  float baba = glm::dot(ba, ba), bard = glm::dot(ba, ray.direction), baoa = glm::dot(ba, oa);
  float rdoa = glm::dot(ray.direction, oa), oaoa = glm::dot(oa, oa);
  float qa = baba - bard * bard, qb = baba * rdoa - baoa * bard, qc = baba * oaoa - baoa * baoa - r * r * baba;
  float h = qb * qb - qa * qc;
  // qa is near zero when the ray runs along the axis or the segment has no length; the spheres
  // then decide alone.
  if (qa > 1e-12f && h >= 0) {
    float t = (-qb - std::sqrt(h)) / qa, y = baoa + t * bard;
    if (y > 0 && y < baba) return std::max(0.f, t);
  }
  float best = -1;
  for (const Vector3& c : {a, b}) {
    Vector3 m = ray.origin - c;
    float mb = glm::dot(m, ray.direction), mc = glm::dot(m, m) - r * r;
    if (mc > 0 && mb > 0) continue;
    float disc = mb * mb - mc;
    if (disc < 0) continue;
    float t = std::max(0.f, -mb - std::sqrt(disc));
    if (best < 0 || t < best) best = t;
  }
  return best;
}

// Hits come in the order the colliders are found, not by distance; without a current engine the
// list is empty.
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits;
  Engine* engine = Engine::Current();
  if (!engine) return hits;
  Ray unit{ray.origin, glm::normalize(ray.direction)};
  for (Collider* c : engine->FindObjectsOfType<Collider>()) {
    if (!c->Enabled() || !(layerMask & (1 << c->GetGameObject().Layer()))) continue;
    float distance = c->Intersect(unit);
    if (distance < 0 || distance > maxDistance) continue;
    hits.push_back({c, unit.GetPoint(distance), distance});
  }
  return hits;
}

// Earlier states are not remembered: enabling also turns on a found collider that had been
// disabled individually.
void Physics::SetCollidersEnabled(GameObject& root, bool enabled) {
  for (Collider* c : root.GetComponentsInChildren<Collider>()) c->SetEnabled(enabled);
}

// On a miss `hit` is left untouched; on equal distances the first found wins.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance, layerMask);
  if (hits.empty()) return false;
  hit = *std::min_element(hits.begin(), hits.end(),
                          [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return true;
}

}  // namespace engine
