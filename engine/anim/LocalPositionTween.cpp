/*
 * Builds a value tween from a getter and a setter that share a raw pointer to the object's
 * transform, which relies on the tween ending with the object.
 */
#include "engine/anim/LocalPositionTween.h"

#include "engine/core/Transform.h"

namespace engine {

Vector3Tween* TweenLocalPosition(GameObject& object, const Vector3& to, float seconds,
                                 std::function<void()> onComplete) {
  Transform* t = &object.GetTransform();
  return Vector3Tween::To(
      object, [t] { return t->LocalPosition(); }, [t](const Vector3& v) { t->SetLocalPosition(v); }, to, seconds,
      std::move(onComplete));
}

}  // namespace engine
