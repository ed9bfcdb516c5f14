#pragma once

#include "engine/math/Math.h"

namespace engine::math {

// The shortest rotation that turns direction `from` onto direction `to`; the identity when either is zero
// or they already point the same way; half a turn about an axis across `from` when they are opposite.
Quaternion FromToRotation(const Vector3& from, const Vector3& to);
// Componentwise blend of two rotations by `t` clamped to 0..1, normalised; `a` when the blend is zero.
Quaternion NormalizedLerp(const Quaternion& a, const Quaternion& b, float t);

}  // namespace engine::math
