#pragma once

#include "engine/anim/ValueTween.h"

namespace engine {

// Moves `object`'s local position linearly to `to` over `seconds` of scaled frame time, without delay, on
// the value tween library; the tween ends with the object.
Vector3Tween* TweenLocalPosition(GameObject& object, const Vector3& to, float seconds,
                                 std::function<void()> onComplete = {});

}  // namespace engine
