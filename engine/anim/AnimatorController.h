#pragma once

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One state of a controller's layer 0: a name and the length in seconds of what it plays.
struct AnimatorState {
  std::string name;
  float length = 0;
};

// A bool parameter's value a transition waits for.
struct AnimatorCondition {
  std::string parameter;
  bool value = true;
};

// A move from one state (any state when `from` is empty) to another once every condition holds and, with
// `exitTime`, the state has played its length once.
struct AnimatorTransition {
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool exitTime = false;
};

// A state machine described in the content: layer 0's states (the first is entered first), bool
// parameters with their start values, and transitions on them. Shared by the animators that use it.
class AnimatorController {
 public:
  struct Parameter {
    std::string name;
    bool value = false;
  };

  std::string name;
  std::vector<AnimatorState> states;
  std::vector<Parameter> parameters;
  std::vector<AnimatorTransition> transitions;

  // Null when there is no state of that name.
  const AnimatorState* FindState(std::string_view state) const;
  // Null when there is no parameter of that name.
  const Parameter* FindParameter(std::string_view parameter) const;

  // From a description {"name", "parameters": {"IsPlay": false, ...}, "states": [{"name", "length"}, ...],
  // "transitions": [{"from" (omitted: any state), "to", "when": {"IsPlay": true, ...}, "exitTime"}]}.
  // Unusable states and transitions are logged and left out; null (logged) when no state is left.
  static std::shared_ptr<const AnimatorController> FromDescription(const nlohmann::json& description);
};

}  // namespace engine
