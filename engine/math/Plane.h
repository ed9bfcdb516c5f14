#pragma once

#include "engine/math/Math.h"
#include "engine/math/Ray.h"

namespace engine {

// A plane by its unit normal and its signed distance from the origin: the points p with
// dot(normal, p) + distance == 0.
struct Plane {
  Vector3 normal{0.f, 0.f, 1.f};
  float distance = 0;

  Plane() = default;
  // The plane through `point` facing `normal` (normalised; a zero normal keeps +z).
  Plane(const Vector3& normal, const Vector3& point);
  // The plane through three points, facing along cross(b - a, c - a); points on one line give the +z
  // normal through `a`.
  static Plane From3Points(const Vector3& a, const Vector3& b, const Vector3& c);

  // Positive on the side the normal points to.
  float GetDistanceToPoint(const Vector3& point) const { return glm::dot(normal, point) + distance; }
  bool GetSide(const Vector3& point) const { return GetDistanceToPoint(point) > 0.f; }
  // `v` without its part along the normal.
  Vector3 ProjectVector(const Vector3& v) const { return v - normal * glm::dot(normal, v); }
  // The distance along `ray` to the plane. False when the ray runs parallel to it (enter 0) or meets it only
  // behind its origin (enter negative).
  bool Raycast(const Ray& ray, float& enter) const;
};

}  // namespace engine
