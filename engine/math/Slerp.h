#pragma once

#include "engine/math/Math.h"

namespace engine::math {

// Spherical interpolation of two position vectors about the origin: the direction turns along the great
// circle and the length changes linearly. `t` is clamped to 0..1; a zero vector blends linearly.
Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
// Spherical interpolation of rotations along the shorter way, `t` clamped to 0..1.
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// Normalised linear interpolation of rotations along the shorter way, `t` clamped to 0..1.
Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);

}  // namespace engine::math
