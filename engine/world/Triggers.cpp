/*
 * Tests colliders for overlap and turns the changes between passes into enter, stay and exit
 * reports. At each frame start Step gathers the enabled colliders, compares their overlaps with
 * the pairs remembered from the last pass and queues events, which it sends once the pair list is
 * settled. Overlap reduces each shape to a world box or a thick segment and picks the test for
 * that combination.
 */
#include "engine/world/Triggers.h"

#include "engine/core/Engine.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// A collider's shape in world space: a box, or a segment swept by a radius (a sphere has a zero segment).
struct Shape {
  // Stays false for a collider type ShapeOf does not know; such a collider overlaps nothing.
  bool valid = false;
  bool box = false;
  Vector3 center{0.f};
  // Unit directions of the box's sides in world space; half holds the half sizes along them.
  Vector3 axes[3];
  Vector3 half{0.f};
  Vector3 a{0.f}, b{0.f};
  float radius = 0;
};

Shape ShapeOf(const Collider& c) {
  Shape s;
  const Transform& t = c.GetTransform();
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    s.valid = s.box = true;
    s.center = t.TransformPoint(box->center);
    Vector3 scale = glm::abs(t.LossyScale());
    for (int i = 0; i < 3; ++i) {
      Vector3 unit(0.f);
      unit[i] = 1;
      s.axes[i] = glm::normalize(t.TransformDirection(unit));
    }
    // The scale was made positive above, so a size of 2 under a scale of -3 gives a half size of
    // 3.
    s.half = box->size * 0.5f * scale;
  } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    s.valid = true;
    Vector3 scale = glm::abs(t.LossyScale());
    s.a = s.b = t.TransformPoint(sphere->center);
    s.radius = sphere->radius * std::max({scale.x, scale.y, scale.z});
  } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
    s.valid = true;
    capsule->WorldSegment(s.a, s.b, s.radius);
  }
  return s;
}

// Measures p along each box axis and limits it to the half size, so a point inside comes back as
// itself. This relies on the axes being perpendicular unit vectors.
Vector3 ClosestInBox(const Shape& box, const Vector3& p) {
  Vector3 d = p - box.center, q = box.center;
  for (int i = 0; i < 3; ++i) q += box.axes[i] * std::clamp(glm::dot(d, box.axes[i]), -box.half[i], box.half[i]);
  return q;
}

// Squared distance between segments p1-q1 and p2-q2 (closest points by clamped parameters).
float SegmentDistance2(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
  // s and t are shares along the first and second segment. A segment with a squared length up to
  // 1e-12 is treated as a point, which avoids dividing by zero.
  Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0, t = 0;
  if (a <= 1e-12f && e <= 1e-12f) return glm::dot(r, r);
  if (a <= 1e-12f) {
    t = std::clamp(f / e, 0.f, 1.f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= 1e-12f) {
      s = std::clamp(-c / a, 0.f, 1.f);
    } else {
      float b = glm::dot(d1, d2), denom = a * e - b * b;
      // For nearly parallel segments the denominator vanishes, so s starts at 0 and t is fitted to
      // it.
      s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.f, 1.f) : 0.f;
      t = (b * s + f) / e;
      // A t past either end is held there, and s is worked out again for that end point.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.f, 1.f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.f, 1.f);
      }
    }
  }
  Vector3 diff = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(diff, diff);
}

// The swept segment against the box, sampled at steps of half the radius (at most 33 points).
bool SweptOverlapsBox(const Shape& swept, const Shape& box) {
  float length = glm::length(swept.b - swept.a);
  // A length of 2 with radius 0.5 gives 8 steps, so nine points. A zero length still takes one
  // step, which keeps the division below defined.
  int steps = swept.radius > 0 ? std::clamp(static_cast<int>(std::ceil(length / (swept.radius * 0.5f))), 1, 32) : 32;
  for (int i = 0; i <= steps; ++i) {
    Vector3 p = glm::mix(swept.a, swept.b, static_cast<float>(i) / static_cast<float>(steps));
    Vector3 q = ClosestInBox(box, p);
    if (glm::dot(p - q, p - q) <= swept.radius * swept.radius) return true;
  }
  return false;
}

// Separating axes of two boxes: their six face normals and the nine edge cross products.
bool BoxesOverlap(const Shape& a, const Shape& b) {
  float r[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = glm::dot(a.axes[i], b.axes[j]);
      // When edges are parallel their cross product is nearly zero, and rounding could then show a
      // false gap; the small addition prevents that.
      absR[i][j] = std::fabs(r[i][j]) + 1e-6f;
    }
  Vector3 d = b.center - a.center;
  float t[3] = {glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
  for (int i = 0; i < 3; ++i) {
    // The reach of b along a's axis. For aligned unit cubes the limit is 0.5 + 0.5, so centres 1.2
    // apart are separated, and one such gap settles the answer.
    float rb = b.half[0] * absR[i][0] + b.half[1] * absR[i][1] + b.half[2] * absR[i][2];
    if (std::fabs(t[i]) > a.half[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = a.half[0] * absR[0][j] + a.half[1] * absR[1][j] + a.half[2] * absR[2][j];
    if (std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + b.half[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      // On the axis a[i] x b[j] the edges along i and j project to nothing, so the other two of
      // each box count.
      float ra = a.half[i1] * absR[i2][j] + a.half[i2] * absR[i1][j];
      float rb = b.half[j1] * absR[i][j2] + b.half[j2] * absR[i][j1];
      if (std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace

bool TriggerReports::Overlap(const Collider& a, const Collider& b) {
  Shape sa = ShapeOf(a), sb = ShapeOf(b);
  if (!sa.valid || !sb.valid) return false;
  if (sa.box && sb.box) return BoxesOverlap(sa, sb);
  if (sa.box) return SweptOverlapsBox(sb, sa);
  if (sb.box) return SweptOverlapsBox(sa, sb);
  float reach = sa.radius + sb.radius;
  // Comparing squares spares a root; shapes that just touch count as overlapping.
  return SegmentDistance2(sa.a, sa.b, sb.a, sb.b) <= reach * reach;
}

TriggerReports::TriggerReports(Engine& engine) : engine_(engine) {
  // The hook captures this object, so the destructor has to remove it, and the engine must outlive
  // the reports.
  hookId_ = engine_.AddFrameStartHook([this] { Step(); });
}

TriggerReports::~TriggerReports() { engine_.RemoveFrameStartHook(hookId_); }

void TriggerReports::Step() {
  engine_.FindObjectsOfType(scratch_);
  std::erase_if(scratch_, [](Collider* c) { return !c->Enabled(); });
  // Pairs the loop below does not mark again are those whose overlap has ended.
  for (Pair& p : pairs_) p.seen = false;
  events_.clear();
  for (size_t i = 0; i < scratch_.size(); ++i) {
    Collider* a = scratch_[i];
    Rigidbody* bodyA = a->GetGameObject().GetComponentInParent<Rigidbody>();
    for (size_t j = i + 1; j < scratch_.size(); ++j) {
      Collider* b = scratch_[j];
      if (!a->isTrigger && !b->isTrigger) continue;
      if (&a->GetGameObject() == &b->GetGameObject()) continue;
      Rigidbody* bodyB = b->GetGameObject().GetComponentInParent<Rigidbody>();
      // At least one side needs a body, and two colliders of the same body do not report each
      // other. The costly shape test comes last.
      if ((!bodyA && !bodyB) || bodyA == bodyB || !Overlap(*a, *b)) continue;
      // Matched both ways round, so a pair is recognised whichever collider is listed first this
      // time.
      auto it = std::find_if(pairs_.begin(), pairs_.end(),
                             [&](const Pair& p) { return (p.a == a && p.b == b) || (p.a == b && p.b == a); });
      if (it == pairs_.end()) {
        // Stored as seen, or the sweep below would drop the new pair at once.
        pairs_.push_back({a, b, true});
        events_.push_back({Kind::Enter, a, b});
      } else {
        it->seen = true;
      }
      events_.push_back({Kind::Stay, a, b});
    }
  }
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->seen) {
      ++it;
      continue;
    }
    Collider *a = it->a.Get(), *b = it->b.Get();
    if (a && b && a->IsActiveAndEnabled() && b->IsActiveAndEnabled()) events_.push_back({Kind::Exit, a, b});
    // The pair goes even when no exit was queued, so a later overlap begins with enter again.
    it = pairs_.erase(it);
  }
  // Receivers may change the scene, so they run after the last use of the raw pointers in
  // scratch_.
  for (const Event& e : events_) Send(e);
}

void TriggerReports::Send(const Event& e) {
  // Each side hears about the other: on its collider's object, and on its body's object when that differs.
  auto tell = [&](Collider* self, Collider* other) {
    auto deliver = [&](GameObject& o) {
      for (Component* c : o.Components()) {
        auto* r = dynamic_cast<TriggerReceiver*>(c);
        if (!r || !c->IsActiveAndEnabled()) continue;
        if (e.kind == Kind::Enter) r->OnTriggerEnter(*other);
        else if (e.kind == Kind::Stay) r->OnTriggerStay(*other);
        else r->OnTriggerExit(*other);
      }
    };
    GameObject& own = self->GetGameObject();
    deliver(own);
    Rigidbody* body = own.GetComponentInParent<Rigidbody>();
    // Without the comparison, a body on the collider's own object would hear the event twice.
    if (body && &body->GetGameObject() != &own) deliver(body->GetGameObject());
  };
  Collider *a = e.a.Get(), *b = e.b.Get();
  if (a && b) tell(a, b);
  // Receivers on the first side may have destroyed either collider, so both are looked up again.
  a = e.a.Get();
  b = e.b.Get();
  if (a && b) tell(b, a);
}

}  // namespace engine
