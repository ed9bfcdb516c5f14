#pragma once

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The state-machine animator of an object: it runs its controller's layer 0 by the scaled frame time times
// `speed` while enabled (a disabled animator keeps its state and time), taking at most one transition per
// frame before advancing. Without a controller it has no state.
class Animator : public Component {
 public:
  const char* TypeName() const override { return "Animator"; }
  float speed = 1.f;

  const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const { return controller_; }
  // Swaps the controller: its first state starts from 0 and the parameters take the new controller's start
  // values. The controller already in place changes nothing; null leaves the animator without state.
  void SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller);

  // Warned and ignored when the controller has no bool parameter of that name.
  void SetBool(std::string_view parameter, bool value);
  // False when the controller has no bool parameter of that name (read every frame by some callers: no log).
  bool GetBool(std::string_view parameter) const;

  // The current state of layer 0: its name ("" without controller), its length in seconds, the seconds it
  // has played and those as a share of its length (a state of length 0 counts as played through: 1).
  const std::string& CurrentStateName() const;
  float CurrentStateLength() const;
  float CurrentStateTime() const { return time_; }
  float CurrentStateNormalizedTime() const;

  // One frame of `dt` seconds (before `speed`): the first transition that holds from the current state
  // (or from any state) is taken, then the state's time advances.
  void Advance(float dt);

 protected:
  void Update() override;

 private:
  bool Holds(const AnimatorTransition& t) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<bool> values_;  // by the controller's parameter order
  size_t state_ = 0;
  float time_ = 0;
};

}  // namespace engine
