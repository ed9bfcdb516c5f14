#pragma once

#include <vector>

namespace engine {

// One key of a curve: the value at a time and the slopes on either side.
struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

// A float over time through keys (cubic Hermite between neighbours). Before the first key and after the
// last the curve holds the end value.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  // Keys in any order; they are kept sorted by time.
  explicit AnimationCurve(std::vector<Keyframe> keys);
  // From (t0, v0) to (t1, v1) along a straight line.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);

  // 0 for a curve without keys.
  float Evaluate(float time) const;
  const std::vector<Keyframe>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }
  // The time of the last key; 0 without keys.
  float EndTime() const { return keys_.empty() ? 0.f : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
