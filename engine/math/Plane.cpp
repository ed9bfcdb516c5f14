/*
 * Builds planes and intersects rays with them by solving dot(normal, p) + distance == 0.
 */
#include "engine/math/Plane.h"

#include <cmath>

namespace engine {

Plane::Plane(const Vector3& inNormal, const Vector3& point) {
  float length = glm::length(inNormal);
  if (length > 1e-12f && std::isfinite(length)) normal = inNormal / length;
  distance = -glm::dot(normal, point);
}

Plane Plane::From3Points(const Vector3& a, const Vector3& b, const Vector3& c) {
  return Plane(glm::cross(b - a, c - a), a);
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
  float along = glm::dot(ray.direction, normal);
  float toPlane = -glm::dot(ray.origin, normal) - distance;
  if (std::fabs(along) < 1e-12f) {
    enter = 0;
    return false;
  }
  // From (0, 5, 0) straight down to the plane y = 0 with normal +y, along is -1 and toPlane is -5,
  // so enter is 5.
  enter = toPlane / along;
  return enter > 0.f;
}

}  // namespace engine
