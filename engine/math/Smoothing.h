#pragma once

#include "engine/math/Math.h"

namespace engine::math {

// Critically damped step of `current` toward `target`. `velocity` is the caller's state, `smoothTime` is
// raised to 0.0001 s, there is no speed limit. A step that would pass the target lands on it with velocity 0.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt);
// The same per component; the overshoot test uses the dot product.
Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime, float dt);
Vector2 SmoothDamp(const Vector2& current, const Vector2& target, Vector2& velocity, float smoothTime, float dt);

}  // namespace engine::math
