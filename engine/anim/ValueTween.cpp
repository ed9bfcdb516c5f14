/*
 * Moves a value from its current state to a target over scaled frame time, one step per Update. To
 * reads the start value and arms the component; Update then adds the frame's delta and writes the
 * eased value through the setter until the time is up or Kill stops it. Both endings clear
 * running_ before they destroy the component, so a tween ends once.
 */
#include "engine/anim/ValueTween.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {

// Linear in every component; rotations take the shorter arc.
template <class T>
T Interpolate(const T& from, const T& to, float t) {
  return from + (to - from) * t;
}
template <>
Quaternion Interpolate(const Quaternion& from, const Quaternion& to, float t) {
  return glm::slerp(from, to, t);
}
template <>
Color Interpolate(const Color& from, const Color& to, float t) {
  return Color::Lerp(from, to, t);
}

}  // namespace

float Tween::Apply(Ease ease, float t) {
  switch (ease) {
    case Ease::InQuart:
      // Half the time gives 0.5^4 = 0.0625 of the way.
      return t * t * t * t;
    case Ease::Linear:
      break;
  }
  return t;
}

int KillTweens(GameObject& target) {
  int killed = 0;
  for (Tween* tween : target.GetComponents<Tween>()) {
    if (!tween->Running()) continue;
    tween->Kill();
    ++killed;
  }
  return killed;
}

template <class T>
ValueTween<T>* ValueTween<T>::To(GameObject& host, Getter get, Setter set, const T& to, float seconds,
                                 std::function<void()> onComplete) {
  if (!get || !set) return nullptr;
  auto* tween = host.AddComponent<ValueTween<T>>();
  tween->set_ = std::move(set);
  // Read once: changes made to the value by others later are overwritten by the next step.
  tween->from_ = get();
  tween->to_ = to;
  tween->seconds_ = seconds;
  tween->running_ = true;
  tween->onComplete_ = std::move(onComplete);
  return tween;
}

template <class T>
void ValueTween<T>::Kill() {
  if (!running_) return;
  running_ = false;
  onComplete_ = nullptr;
  GetEngine().Destroy(this);
}

template <class T>
void ValueTween<T>::Update() {
  if (!running_) return;
  elapsed_ += GetEngine().Time().deltaTime;
  // The test for a positive time comes first, so a time of 0 never reaches the division.
  if (seconds_ > 0.f && !ReachedDuration(elapsed_, seconds_)) {
    float t = Apply(ease_, static_cast<float>(elapsed_ / seconds_));
    set_(Interpolate(from_, to_, t));
    return;
  }
  // The last step lands on the target exactly; the completion may start a new tween on the same host.
  running_ = false;
  // running_ is already false, so a setter that calls Kill changes nothing and the completion
  // still runs.
  set_(to_);
  auto done = std::move(onComplete_);
  onComplete_ = nullptr;
  GetEngine().Destroy(this);
  if (done) done();
}

// The bodies live in this source file, so a value type not listed here does not link.
template class ValueTween<float>;
template class ValueTween<Vector2>;
template class ValueTween<Vector3>;
template class ValueTween<Quaternion>;
template class ValueTween<Color>;

}  // namespace engine
