/*
 * Converts between quaternions, Euler angles and look directions, grows and tests boxes, and
 * blends and parses colours. Euler and EulerAngles must keep the same axis order, since one undoes
 * the other; no state is held between calls.
 */
#include "engine/math/Math.h"

#include <glm/gtc/quaternion.hpp>

#include <cstring>

namespace engine {
namespace math {

Quaternion Euler(const Vector3& d) {
  Quaternion qx = glm::angleAxis(d.x * kDeg2Rad, Vector3(1, 0, 0));
  Quaternion qy = glm::angleAxis(d.y * kDeg2Rad, Vector3(0, 1, 0));
  Quaternion qz = glm::angleAxis(d.z * kDeg2Rad, Vector3(0, 0, 1));
  return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& q) {
  // Inverse of Euler(): y * x * z order.
  Matrix4x4 m = glm::mat4_cast(q);
  // glm indexes the column first, so m[2][1] is -sin(x). Rounding can push it just past 1, where
  // asin would give NaN, hence the clamp.
  float sx = -m[2][1];
  sx = std::clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With x near 90 or -90 degrees, y and z turn about the same line and can't be told apart, so
    // z is set to 0 and y takes the whole turn.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  auto wrap = [](float deg) {
    // fmod keeps the sign, so -90 stays -90 here and becomes 270 below.
    deg = std::fmod(deg, 360.f);
    return deg < 0 ? deg + 360.f : deg;
  };
  return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
  if (glm::length(forward) < 1e-6f) return Identity();
  Vector3 f = glm::normalize(forward);
  Vector3 r = glm::cross(up, f);
  // When up is parallel to forward the cross product vanishes; z is tried instead, then x for a
  // forward that itself lies along z.
  if (glm::length(r) < 1e-6f) r = glm::cross(Vector3(0, 0, 1), f);
  if (glm::length(r) < 1e-6f) r = Vector3(1, 0, 0);
  r = glm::normalize(r);
  Vector3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

}  // namespace math

void Bounds::Encapsulate(const Vector3& p) {
  // Both corners are taken before center changes, because Min and Max read it.
  Vector3 lo = glm::min(Min(), p), hi = glm::max(Max(), p);
  center = (lo + hi) * 0.5f;
  extents = (hi - lo) * 0.5f;
}

bool Bounds::Contains(const Vector3& p) const {
  Vector3 lo = Min(), hi = Max();
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
  t = math::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

bool Color::FromHtml(const char* text, Color& out) {
  if (!text) return false;
  if (*text == '#') ++text;
  size_t n = std::strlen(text);
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  // Checking the digits first means channel never meets a -1.
  for (size_t i = 0; i < n; ++i)
    if (hex(text[i]) < 0) return false;
  auto channel = [&](size_t i, size_t digits) {
    // A single digit stands for itself doubled: 8 gives 8 * 17 = 136, the same as hex 88.
    int v = digits == 1 ? hex(text[i]) * 17 : hex(text[i]) * 16 + hex(text[i + 1]);
    return v / 255.f;
  };
  if (n == 3) {
    out = {channel(0, 1), channel(1, 1), channel(2, 1), 1};
  } else if (n == 6 || n == 8) {
    out = {channel(0, 2), channel(2, 2), channel(4, 2), n == 8 ? channel(6, 2) : 1.f};
  } else {
    return false;
  }
  return true;
}

}  // namespace engine
