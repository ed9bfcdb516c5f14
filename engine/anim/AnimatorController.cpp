/*
 * Turns a JSON description into a controller and looks up its states and parameters by name.
 * FromDescription reads states, then parameters, then transitions; the order matters because
 * ReadTransition checks its names against the first two. An entry that fails a check is dropped
 * alone, while a description without a usable state gives null, so a controller made here has a
 * state at index 0.
 */
#include "engine/anim/AnimatorController.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

namespace engine {

// The pointer leads into the vector, so it is good only until states grows or goes away.
const AnimatorState* AnimatorController::FindState(std::string_view state) const {
  for (const AnimatorState& s : states)
    if (s.name == state) return &s;
  return nullptr;
}

const AnimatorController::Parameter* AnimatorController::FindParameter(std::string_view parameter) const {
  for (const Parameter& p : parameters)
    if (p.name == parameter) return &p;
  return nullptr;
}

namespace {

void ReadStates(const nlohmann::json& list, AnimatorController& c) {
  if (!list.is_array()) return;
  for (const auto& s : list) {
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
      LogWarning("[Animator] a state without a name in controller \"{}\" is left out", c.name);
      continue;
    }
    AnimatorState state{s["name"].get<std::string>(), 0.f};
    // Transitions refer to states by name, so a name must lead to one state; the first keeps it.
    if (c.FindState(state.name)) {
      LogWarning("[Animator] state \"{}\" twice in controller \"{}\": the second is left out", state.name, c.name);
      continue;
    }
    if (auto l = s.find("length"); l != s.end() && l->is_number()) state.length = l->get<float>();
    // The negated test also turns a NaN into 0, which a plain check for less than 0 would let
    // through.
    if (!(state.length >= 0.f)) state.length = 0.f;
    c.states.push_back(std::move(state));
  }
}

void ReadParameters(const nlohmann::json& map, AnimatorController& c) {
  if (!map.is_object()) return;
  // A default nlohmann object is walked in key order, not in the order of the text, and that fixes
  // each parameter's index.
  for (const auto& [name, value] : map.items()) {
    if (!value.is_boolean()) {
      LogWarning("[Animator] parameter \"{}\" of controller \"{}\" is no bool: left out", name, c.name);
      continue;
    }
    c.parameters.push_back({name, value.get<bool>()});
  }
}

// False (logged) when the transition names a state or parameter the controller lacks.
bool ReadTransition(const nlohmann::json& t, AnimatorController& c, AnimatorTransition& out) {
  if (!t.is_object()) return false;
  out.from = t.value("from", std::string());
  out.to = t.value("to", std::string());
  out.exitTime = t.value("exitTime", false);
  // An empty from stands for any state and needs no lookup. A missing to reads as an empty name,
  // which passes only if a state bears it.
  if ((!out.from.empty() && !c.FindState(out.from)) || !c.FindState(out.to)) {
    LogWarning("[Animator] transition \"{}\" -> \"{}\" of controller \"{}\" names no state: left out", out.from, out.to,
               c.name);
    return false;
  }
  if (auto when = t.find("when"); when != t.end() && when->is_object()) {
    for (const auto& [name, value] : when->items()) {
      if (!value.is_boolean() || !c.FindParameter(name)) {
        LogWarning(
            "[Animator] transition \"{}\" -> \"{}\" of controller \"{}\" waits on no bool parameter \"{}\": "
            "left out",
            out.from, out.to, c.name, name);
        // One bad condition drops the whole transition, since without that condition it could fire
        // too early. By now out may be partly filled; the caller discards it.
        return false;
      }
      out.conditions.push_back({name, value.get<bool>()});
    }
  }
  return true;
}

}  // namespace

std::shared_ptr<const AnimatorController> AnimatorController::FromDescription(const nlohmann::json& d) {
  if (!d.is_object()) {
    LogWarning("[Animator] a controller description is no object");
    return nullptr;
  }
  auto c = std::make_shared<AnimatorController>();
  c->name = d.value("name", std::string());
  if (auto it = d.find("states"); it != d.end()) ReadStates(*it, *c);
  // Animator indexes the states without checking for an empty list, so none may get through.
  if (c->states.empty()) {
    LogWarning("[Animator] controller \"{}\" has no state", c->name);
    return nullptr;
  }
  if (auto it = d.find("parameters"); it != d.end()) ReadParameters(*it, *c);
  if (auto it = d.find("transitions"); it != d.end() && it->is_array()) {
    for (const auto& t : *it) {
      AnimatorTransition transition;
      if (ReadTransition(t, *c, transition)) c->transitions.push_back(std::move(transition));
    }
  }
  return c;
}

}  // namespace engine
