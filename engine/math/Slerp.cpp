/*
 * Interpolates directions and rotations, either by turning through the angle or by blending and
 * normalising. The quaternion versions negate b when its dot product with a is negative: q and -q
 * are the same rotation, and the negated one is nearer.
 */
#include "engine/math/Slerp.h"

#include <cmath>

namespace engine::math {

Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
  t = Clamp01(t);
  float la = glm::length(a), lb = glm::length(b);
  if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
  Vector3 da = a / la, db = b / lb;
  // Rounding can take the dot product slightly past 1, where acos gives NaN.
  float cosAngle = std::clamp(glm::dot(da, db), -1.f, 1.f);
  float angle = std::acos(cosAngle);
  float length = la + (lb - la) * t;
  // The cross product of nearly equal directions is too short to give an axis, so they are blended
  // instead.
  if (angle < 1e-5f) return glm::normalize(da + (db - da) * t) * length;
  Vector3 axis;
  if (cosAngle < -0.99999f) {
    // Opposite directions: any perpendicular axis gives a great circle.
    axis = glm::cross(da, Vector3(1, 0, 0));
    if (glm::length(axis) < 1e-3f) axis = glm::cross(da, Vector3(0, 1, 0));
  } else {
    axis = glm::cross(da, db);
  }
  // From (2, 0, 0) to (0, 4, 0) at t = 0.5 this turns by 45 degrees, and length is 3.
  Quaternion turn = glm::angleAxis(angle * t, glm::normalize(axis));
  return (turn * da) * length;
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Clamp01(t);
  Quaternion to = glm::dot(a, b) < 0.f ? -b : b;
  return glm::normalize(glm::slerp(a, to, t));
}

Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Clamp01(t);
  Quaternion to = glm::dot(a, b) < 0.f ? -b : b;
  Quaternion q = a * (1.f - t) + to * t;
  float length = glm::length(q);
  return length > 0.f ? q / length : Identity();
}

}  // namespace engine::math
