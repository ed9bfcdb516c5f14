/*
 * Moves a value toward a target like a critically damped spring, using the closed-form solution
 * for each step. The public overloads share Step, which takes its falloff from Decay.
 */
#include "engine/math/Smoothing.h"

#include <algorithm>

namespace engine::math {
namespace {

float Decay(float smoothTime, float dt, float& omega) {
  omega = 2.f / std::max(0.0001f, smoothTime);
  float x = omega * dt;
  // Approximates exp(-x): with smoothTime 0.5 and dt 0.25, omega is 4, x is 1 and the result is 1
  // / 2.715 = 0.368.
  return 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
}

float Dot(float a, float b) { return a * b; }
template <class V>
float Dot(const V& a, const V& b) {
  return glm::dot(a, b);
}

template <class V>
V Step(const V& current, const V& target, V& velocity, float smoothTime, float dt) {
  float omega = 0;
  float e = Decay(smoothTime, dt, omega);
  V change = current - target;
  // Uses the old velocity, so it must come before the update below.
  V temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  V out = target + (change + temp) * e;
  // A positive product means out lies beyond the target as seen from current.
  if (Dot(target - current, out - target) > 0) {
    out = target;
    velocity = V(0.f);
  }
  return out;
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  return Step(current, target, velocity, smoothTime, dt);
}
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime, float dt) {
  return Step(current, target, velocity, smoothTime, dt);
}
Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime, float dt) {
  return Step(current, target, velocity, smoothTime, dt);
}

}  // namespace engine::math
