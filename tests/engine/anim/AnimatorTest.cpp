#include "engine/anim/AnimComponentTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneFile.h"
#include "tests/support/EngineFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using namespace engine;

// A door: opens on "DoorOpen", closes on "DoorClose"; a flash that returns from any state once played.
const char* kDoor = R"({"name": "Door", "parameters": {"DoorOpen": false, "DoorClose": false, "Flash": false},
  "states": [{"name": "Default", "length": 0}, {"name": "DoorOpen", "length": 1.5}, {"name": "Flash", "length": 0.5}],
  "transitions": [{"from": "Default", "to": "DoorOpen", "when": {"DoorOpen": true}},
                  {"from": "DoorOpen", "to": "Default", "when": {"DoorClose": true, "DoorOpen": false}},
                  {"to": "Flash", "when": {"Flash": true}},
                  {"from": "Flash", "to": "Default", "exitTime": true}]})";

class AnimatorTest : public testing_support::EngineFixture {
 protected:
  Animator* MakeAnimator(const char* controller = kDoor) {
    auto* a = E().CreateObject("door")->AddComponent<Animator>();
    a->SetRuntimeAnimatorController(AnimatorController::FromDescription(nlohmann::json::parse(controller)));
    return a;
  }
};

// Guards the state machine: the first state is entered first, a transition waits for all its bool
// conditions and is taken on the next frame, the state's length and played share are reported.
TEST_F(AnimatorTest, TransitionsFollowTheBoolParameters) {
  Animator* a = MakeAnimator();
  EXPECT_EQ(a->CurrentStateName(), "Default");
  EXPECT_FLOAT_EQ(a->CurrentStateNormalizedTime(), 1.f);  // length 0: played through
  Step(0.1);
  EXPECT_EQ(a->CurrentStateName(), "Default");
  a->SetBool("DoorOpen", true);
  EXPECT_TRUE(a->GetBool("DoorOpen"));
  EXPECT_EQ(a->CurrentStateName(), "Default");  // not before the animator's next frame
  Step(0.5);
  EXPECT_EQ(a->CurrentStateName(), "DoorOpen");
  EXPECT_FLOAT_EQ(a->CurrentStateLength(), 1.5f);
  EXPECT_FLOAT_EQ(a->CurrentStateNormalizedTime(), 0.5f / 1.5f);
  a->SetBool("DoorClose", true);
  Step(0.5);
  EXPECT_EQ(a->CurrentStateName(), "DoorOpen");  // DoorOpen must be false as well
  a->SetBool("DoorOpen", false);
  Step(0.5);
  EXPECT_EQ(a->CurrentStateName(), "Default");
}

// Guards the exit-time and any-state transitions: the flash leaves after its length only, and the
// any-state transition does not restart the state it leads to while its condition stays on.
TEST_F(AnimatorTest, ExitTimeAndAnyStateTransitions) {
  Animator* a = MakeAnimator();
  a->SetBool("Flash", true);
  Step(0.1);
  EXPECT_EQ(a->CurrentStateName(), "Flash");
  Step(0.3);
  EXPECT_EQ(a->CurrentStateName(), "Flash");
  EXPECT_FLOAT_EQ(a->CurrentStateTime(), 0.4f);
  a->SetBool("Flash", false);
  Step(0.2);  // 0.6 s played: leaves on the next frame
  EXPECT_EQ(a->CurrentStateName(), "Flash");
  Step(0.1);
  EXPECT_EQ(a->CurrentStateName(), "Default");
}

// Guards enable and disable and the speed: a disabled animator keeps its state and time, the speed
// scales the time it advances.
TEST_F(AnimatorTest, DisabledAnimatorsStandStill) {
  Animator* a = MakeAnimator();
  a->SetBool("DoorOpen", true);
  Step(0.1);
  a->SetEnabled(false);
  Step(1.0);
  EXPECT_EQ(a->CurrentStateName(), "DoorOpen");
  EXPECT_FLOAT_EQ(a->CurrentStateTime(), 0.1f);
  a->SetEnabled(true);
  a->speed = 2.f;
  Step(0.2);
  EXPECT_FLOAT_EQ(a->CurrentStateTime(), 0.5f);
}

// Guards the controller swap: the new controller's first state and start values take over, the same
// controller again changes nothing, and no controller leaves no state; unknown parameters warn.
TEST_F(AnimatorTest, SwappingControllersRestarts) {
  Animator* a = MakeAnimator();
  a->SetBool("DoorOpen", true);
  Step(0.2);
  auto door = a->runtimeAnimatorController();
  a->SetRuntimeAnimatorController(door);
  EXPECT_EQ(a->CurrentStateName(), "DoorOpen");
  a->SetRuntimeAnimatorController(AnimatorController::FromDescription(nlohmann::json::parse(
      R"({"name": "Rig", "parameters": {"IsPlay": true}, "states": [{"name": "Idle"}, {"name": "Camera_03"}]})")));
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(a->CurrentStateTime(), 0.f);
  EXPECT_TRUE(a->GetBool("IsPlay"));
  EXPECT_FALSE(a->GetBool("DoorOpen"));
  a->SetBool("DoorOpen", true);
  EXPECT_EQ(log_.Count(LogLevel::Warning, "has no parameter \"DoorOpen\""), 1);
  a->SetRuntimeAnimatorController(nullptr);
  EXPECT_EQ(a->CurrentStateName(), "");
  EXPECT_FLOAT_EQ(a->CurrentStateLength(), 0.f);
  Step(0.1);
}

// Guards the content form: unusable states, parameters and transitions are logged and left out, a
// controller without states is refused, and the scene-file maker reads the speed, enabled and controller.
TEST_F(AnimatorTest, DescriptionsAreCheckedAndBuilt) {
  auto c = AnimatorController::FromDescription(nlohmann::json::parse(R"({"name": "C",
      "parameters": {"On": true, "Count": 3},
      "states": [{"name": "A", "length": -2}, {"length": 1}, {"name": "A"}, {"name": "B", "length": "x"}],
      "transitions": [{"from": "A", "to": "Z"}, {"from": "A", "to": "B", "when": {"Count": true}},
                      {"from": "A", "to": "B", "when": {"On": false}}]})"));
  ASSERT_TRUE(c);
  ASSERT_EQ(c->states.size(), 2u);
  EXPECT_FLOAT_EQ(c->states[0].length, 0.f);
  EXPECT_FLOAT_EQ(c->FindState("B")->length, 0.f);
  ASSERT_EQ(c->parameters.size(), 1u);
  ASSERT_EQ(c->transitions.size(), 1u);
  EXPECT_FALSE(c->transitions[0].conditions[0].value);
  EXPECT_EQ(log_.Count(LogLevel::Warning, "left out"), 5);
  EXPECT_FALSE(AnimatorController::FromDescription(nlohmann::json::parse(R"({"states": []})")));
  EXPECT_FALSE(AnimatorController::FromDescription(nlohmann::json::parse("[1]")));

  RegisterAnimComponentTypes();
  nlohmann::json object = {
      {"name", "rig"},
      {"components",
       {{{"type", "Animator"}, {"speed", 2}, {"enabled", false}, {"controller", nlohmann::json::parse(kDoor)}}}}};
  GameObject* rig = SceneFile::BuildObject(E(), object, nullptr);
  ASSERT_TRUE(rig);
  auto* a = rig->GetComponent<Animator>();
  EXPECT_FALSE(a->Enabled());
  EXPECT_FLOAT_EQ(a->speed, 2.f);
  EXPECT_EQ(a->runtimeAnimatorController()->name, "Door");
  EXPECT_EQ(a->CurrentStateName(), "Default");
}

}  // namespace
