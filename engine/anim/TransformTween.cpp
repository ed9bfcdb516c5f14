/*
 * Wraps an object's transform in getters and setters for the value tweens, and lets a routine wait
 * for a tween's end. The callbacks hold a raw transform pointer, so a tween must not outlive its
 * object.
 */
#include "engine/anim/TransformTween.h"

#include "engine/core/Transform.h"

namespace engine {

Vector3Tween* TweenLocalPosition(GameObject& object, const Vector3& to, float seconds,
                                 std::function<void()> onComplete) {
  Transform* t = &object.GetTransform();
  return Vector3Tween::To(
      object, [t] { return t->LocalPosition(); }, [t](const Vector3& v) { t->SetLocalPosition(v); }, to, seconds,
      std::move(onComplete));
}

Vector3Tween* TweenPosition(GameObject& object, const Vector3& to, float seconds, std::function<void()> onComplete) {
  Transform* t = &object.GetTransform();
  return Vector3Tween::To(
      object, [t] { return t->Position(); }, [t](const Vector3& v) { t->SetPosition(v); }, to, seconds,
      std::move(onComplete));
}

RotationTween* TweenLookRotation(GameObject& object, const Vector3& direction, float seconds, Tween::Ease ease,
                                 std::function<void()> onComplete) {
  Transform* t = &object.GetTransform();
  // A direction of almost no length gives no heading to look along, so the rotation at the time of
  // this call becomes the target.
  Quaternion to = glm::length(direction) > 1e-6f ? math::LookRotation(direction) : t->Rotation();
  RotationTween* tween = RotationTween::To(
      object, [t] { return t->Rotation(); }, [t](const Quaternion& q) { t->SetRotation(q); }, to, seconds,
      std::move(onComplete));
  if (tween) tween->SetEase(ease);
  return tween;
}

WaitAwaiter WaitForTween(Tween* tween) {
  // The condition is tested again in later frames, when the tween may be gone; the Ref then gives
  // null, which counts as ended, where a raw pointer would dangle.
  Ref<Tween> ref(tween);
  return WaitUntil([ref] {
    Tween* t = ref.Get();
    return !t || !t->Running();
  });
}

}  // namespace engine
