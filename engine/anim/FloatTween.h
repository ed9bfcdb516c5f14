#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

// The UI tween library's float tween: once started it waits `delay` seconds, then runs a factor from 0 to 1
// over `duration` seconds, eased by `method`, and hands it to OnUpdate every frame while enabled; the last
// step is OnUpdate(1, true), after which the tween disables itself. A derived tween maps the factor onto its
// target, usually through Value(factor) between `from` and `to`.
class FloatTween : public Component {
 public:
  enum class Method { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3 };

  float from = 0;
  float to = 1;
  float duration = 1;
  float delay = 0;
  Method method = Method::Linear;
  bool ignoreTimeScale = true;

  float Value(float factor) const { return from + (to - from) * factor; }
  // Starts from the beginning (and enables the tween); a duration of 0 or less jumps straight to the end
  // state and leaves the tween disabled.
  void Restart();
  // The eased value of a linear factor 0..1.
  static float Ease(Method method, float factor);

  // Gets or adds a T on `go`, sets its duration and delay, and restarts it.
  template <class T>
  static T* Begin(GameObject& go, float duration, float delay = 0) {
    T* tween = go.GetComponent<T>();
    if (!tween) tween = go.AddComponent<T>();
    tween->duration = duration;
    tween->delay = delay;
    tween->Restart();
    return tween;
  }

 protected:
  virtual void OnUpdate(float factor, bool isFinished) = 0;
  void Update() override;

 private:
  void Finish();
  double elapsed_ = 0;
};

}  // namespace engine
