/*
 * Runs a state machine over a shared, read-only controller. The animator itself keeps just the
 * current state's index, its played time and the parameter values. SetBool changes what the
 * transitions see, and Advance, called by Update with the frame time, tests them through Holds
 * before it adds time. The values are found by index in the controller's parameter order, so a new
 * controller must refill them.
 */
#include "engine/anim/Animator.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// CurrentStateName returns a reference, so the empty name has to outlive the call.
const std::string kNoState;

// Index of the parameter, or -1.
int IndexOf(const AnimatorController& c, std::string_view parameter) {
  for (size_t i = 0; i < c.parameters.size(); ++i)
    if (c.parameters[i].name == parameter) return static_cast<int>(i);
  return -1;
}

}  // namespace

void Animator::SetRuntimeAnimatorController(std::shared_ptr<const AnimatorController> controller) {
  if (controller == controller_) return;
  controller_ = std::move(controller);
  values_.clear();
  if (controller_)
    for (const auto& p : controller_->parameters) values_.push_back(p.value);
  state_ = 0;
  time_ = 0;
}

void Animator::SetBool(std::string_view parameter, bool value) {
  int i = controller_ ? IndexOf(*controller_, parameter) : -1;
  if (i < 0) {
    LogWarning("[Animator] {} has no parameter \"{}\"", Name(), parameter);
    return;
  }
  values_[i] = value;
}

bool Animator::GetBool(std::string_view parameter) const {
  int i = controller_ ? IndexOf(*controller_, parameter) : -1;
  return i >= 0 && values_[i];
}

const std::string& Animator::CurrentStateName() const {
  return controller_ ? controller_->states[state_].name : kNoState;
}

float Animator::CurrentStateLength() const { return controller_ ? controller_->states[state_].length : 0.f; }

float Animator::CurrentStateNormalizedTime() const {
  float length = CurrentStateLength();
  return length > 0.f ? time_ / length : 1.f;
}

bool Animator::Holds(const AnimatorTransition& t) const {
  const std::string& current = CurrentStateName();
  // An any-state transition does not re-enter the state it leads to, or it would restart it every frame.
  if (t.from.empty() ? t.to == current : t.from != current) return false;
  // This sees the time left by the previous step: with length 1 and steps of 0.4, the time reaches
  // 1.2 on the third Advance and the move comes on the fourth.
  if (t.exitTime && CurrentStateNormalizedTime() < 1.f) return false;
  for (const AnimatorCondition& c : t.conditions)
    if (values_[IndexOf(*controller_, c.parameter)] != c.value) return false;
  return true;
}

void Animator::Advance(float dt) {
  if (!controller_) return;
  // List order is priority: the first transition that holds wins, and the later ones are next
  // tested against the new state.
  for (const AnimatorTransition& t : controller_->transitions) {
    if (!Holds(t)) continue;
    for (size_t i = 0; i < controller_->states.size(); ++i)
      if (controller_->states[i].name == t.to) state_ = i;
    // Time past the end is not carried over: 1.2 drops to 0 before this step is added.
    time_ = 0;
    break;
  }
  time_ += dt * speed;
}

void Animator::Update() { Advance(static_cast<float>(GetEngine().Time().deltaTime)); }

}  // namespace engine
