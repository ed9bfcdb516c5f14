#pragma once

#include "engine/anim/AnimationClip.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>

namespace engine {

// Makes the animation components available to scene files and templates:
//   Animation {"clips": [{"name", "length", "wrapMode": "Once"|"Loop"|"ClampForever"|"Default",
//              "curves": [{"path", "position": [[t, x, y, z], ...], "euler": [[t, x, y, z], ...]}]}]}
//   (keys of a curve are joined by straight lines), Animator {speed, enabled, controller (as
//   AnimatorController::FromDescription reads it)}, ParticleSystem {playbackSpeed}.
void RegisterAnimComponentTypes();

// A clip from its description (as in an Animation's "clips"); null when it has no name.
std::shared_ptr<AnimationClip> ClipFromDescription(const nlohmann::json& description);

}  // namespace engine
