#pragma once

#include "engine/anim/ValueTween.h"
#include "engine/core/Routine.h"

namespace engine {

// The transform tween library: position and rotation tweens of an object's transform on the value tween
// library, so they end with the object and KillTweens stops them.

// Moves `object`'s local position linearly to `to` over `seconds` of scaled frame time.
Vector3Tween* TweenLocalPosition(GameObject& object, const Vector3& to, float seconds,
                                 std::function<void()> onComplete = {});
// Moves `object`'s world position linearly to `to` over `seconds` of scaled frame time.
Vector3Tween* TweenPosition(GameObject& object, const Vector3& to, float seconds,
                            std::function<void()> onComplete = {});
// Turns `object` to look along `direction` (world up) over `seconds`, eased by `ease` (the library's default
// is the quartic ease-in). A zero direction keeps the object's rotation as the target.
RotationTween* TweenLookRotation(GameObject& object, const Vector3& direction, float seconds,
                                 Tween::Ease ease = Tween::Ease::InQuart, std::function<void()> onComplete = {});

// Suspends a routine until `tween` has ended: completed, killed or gone with its object (at once for null).
WaitAwaiter WaitForTween(Tween* tween);

}  // namespace engine
