/*
 * Builds and blends rotations directly from quaternion components, catching the inputs whose
 * result would be too short to normalise.
 */
#include "engine/math/Rotations.h"

namespace engine::math {

Quaternion FromToRotation(const Vector3& from, const Vector3& to) {
  float lf = glm::length(from), lt = glm::length(to);
  if (lf < 1e-6f || lt < 1e-6f) return Identity();
  Vector3 f = from / lf, t = to / lt;
  float d = glm::dot(f, t);
  if (d >= 1.f - 1e-6f) return Identity();
  if (d <= -1.f + 1e-6f) {
    Vector3 axis = glm::cross(Vector3(1, 0, 0), f);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(Vector3(0, 1, 0), f);
    return AngleAxis(180.f, glm::normalize(axis));
  }
  Vector3 c = glm::cross(f, t);
  // (1 + cos, sin * axis) is a multiple of the half-angle quaternion, so normalising is enough:
  // for 90 degrees it is (1, axis) / sqrt(2), a half angle of 45.
  return glm::normalize(Quaternion(1.f + d, c.x, c.y, c.z));
}

Quaternion NormalizedLerp(const Quaternion& a, const Quaternion& b, float t) {
  float s = Clamp01(t);
  Quaternion q(a.w + (b.w - a.w) * s, a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s);
  float length = glm::length(q);
  // Signs are kept, so a and -a cancel out at t = 0.5 and give a.
  return length < 1e-6f ? a : q / length;
}

}  // namespace engine::math
