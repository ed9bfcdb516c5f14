#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <functional>

namespace engine {

// The transform tween library's delayed task: calls an action once after a time of scaled frame time. It
// is a component on its context object, so it ends with that object; it counts in the frames' update
// pass, from the frame after it was made.
class DelayedCall : public Component {
 public:
  // Null for an empty action.
  static DelayedCall* After(GameObject& context, float seconds, std::function<void()> action);

  // Drops the call without running it.
  void Kill();

 protected:
  void Update() override;

 private:
  std::function<void()> action_;
  float seconds_ = 0;
  double elapsed_ = 0;
};

}  // namespace engine
