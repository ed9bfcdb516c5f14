#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"

#include <functional>

namespace engine {

// What every tween of the value and transform tween libraries shares, so that a target's tweens can be
// found and killed whatever value they move.
class Tween : public Component {
 public:
  // Linear, or the quartic ease-in the transform tween library turns with by default.
  enum class Ease { Linear, InQuart };

  // Stops where the value is, without the completion.
  virtual void Kill() = 0;
  bool Running() const { return running_; }
  void SetEase(Ease ease) { ease_ = ease; }
  Ease GetEase() const { return ease_; }
  // The eased share of a linear share 0..1.
  static float Apply(Ease ease, float t);

 protected:
  bool running_ = false;
  Ease ease_ = Ease::Linear;
};

// Kills every tween running on `target`; returns how many there were.
int KillTweens(GameObject& target);

// The value tween library: takes a float, vector, rotation (on the shorter arc) or colour value linearly
// from what it reads at the start to a target over a time of scaled frame time, through the owner's
// accessors, then runs a completion. A tween is a component on the object that owns the value, so it ends
// with that object; it steps in the frames' update pass, from the frame after it was made, and removes
// itself once it has ended (completed or killed): callers keep a Ref, not the pointer.
template <class T>
class ValueTween : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(const T&)>;

  // Starts a tween on `host`. A time of 0 or less reaches the target in the first step. Null when an
  // accessor is missing.
  static ValueTween* To(GameObject& host, Getter get, Setter set, const T& to, float seconds,
                        std::function<void()> onComplete = {});

  void Kill() override;

 protected:
  void Update() override;

 private:
  Setter set_;
  T from_{};
  T to_{};
  float seconds_ = 0;
  double elapsed_ = 0;
  std::function<void()> onComplete_;
};

using FloatTween = ValueTween<float>;
using Vector2Tween = ValueTween<Vector2>;
using Vector3Tween = ValueTween<Vector3>;
using RotationTween = ValueTween<Quaternion>;
using ColorTween = ValueTween<Color>;

extern template class ValueTween<float>;
extern template class ValueTween<Vector2>;
extern template class ValueTween<Vector3>;
extern template class ValueTween<Quaternion>;
extern template class ValueTween<Color>;

}  // namespace engine
