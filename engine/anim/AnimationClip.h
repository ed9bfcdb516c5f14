#pragma once

#include "engine/anim/AnimationCurve.h"
#include "engine/math/Math.h"

#include <string>
#include <vector>

namespace engine {

class GameObject;

// How a clip's time runs on past its length. Default takes the clip's own mode (a clip's Default is Once).
enum class WrapMode { Default = 0, Once = 1, Loop = 2, ClampForever = 8 };

// The keyed pose of one node of a model, by its path below the animated object ("" is the object itself).
struct NodeCurves {
  std::string path;
  // x, y, z of the local position; empty curves leave the position alone.
  AnimationCurve position[3];
  // Local Euler angles in degrees (z, then x, then y); empty curves leave the rotation alone.
  AnimationCurve euler[3];
};

// A named clip: its length, default wrap mode and the node curves it poses.
class AnimationClip {
 public:
  AnimationClip(std::string name, float length, WrapMode wrapMode = WrapMode::Default)
      : name(std::move(name)), length(length), wrapMode(wrapMode) {}

  std::string name;
  float length;
  WrapMode wrapMode;
  std::vector<NodeCurves> curves;

  // Poses `object` at `time` (clamped to the clip); nodes missing below it are skipped.
  void SampleAnimation(GameObject& object, float time) const;
};

}  // namespace engine
