#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

namespace math {

inline Quaternion Identity() { return Quaternion(1.f, 0.f, 0.f, 0.f); }
// Rotation by Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
Quaternion Euler(const Vector3& degrees);
Vector3 EulerAngles(const Quaternion& q);
// Rotation whose forward (+z) axis points along `forward`, with `up` kept as close as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
Quaternion AngleAxis(float degrees, const Vector3& axis);

inline float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-45f * 8.f);
}
// The unit vector along `v`; zero for a vector shorter than 1e-5 (never NaN).
template <class V>
V Normalize(const V& v) {
  float length = glm::length(v);
  return length > 1e-5f ? v / length : V(0.f);
}
// Rounds to the nearest integer, halves to even.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace math

// A rectangle by its minimum corner and size (y grows upwards).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  Vector2 Min() const { return {x, y}; }
  Vector2 Max() const { return {x + width, y + height}; }
  Vector2 Center() const { return {x + width / 2, y + height / 2}; }
  Vector2 Size() const { return {width, height}; }
  bool Contains(const Vector2& p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool Overlaps(const Rect& o) const {
    return o.x < x + width && o.x + o.width > x && o.y < y + height && o.y + o.height > y;
  }
  static Rect MinMax(const Vector2& min, const Vector2& max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
  bool operator==(const Rect&) const = default;
};

// An axis-aligned box by centre and extents.
struct Bounds {
  Vector3 center{0.f};
  Vector3 extents{0.f};

  Vector3 Min() const { return center - extents; }
  Vector3 Max() const { return center + extents; }
  Vector3 Size() const { return extents * 2.f; }
  void Encapsulate(const Vector3& p);
  bool Contains(const Vector3& p) const;
};

// A colour with float channels in 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  static Color White() { return {1, 1, 1, 1}; }
  static Color Black() { return {0, 0, 0, 1}; }
  static Color Clear() { return {0, 0, 0, 0}; }
  static Color Lerp(const Color& a, const Color& b, float t);
  // Parses "#RGB", "#RRGGBB" or "#RRGGBBAA" (the "#" optional); false on anything else.
  static bool FromHtml(const char* text, Color& out);
  bool operator==(const Color&) const = default;
};

}  // namespace engine
