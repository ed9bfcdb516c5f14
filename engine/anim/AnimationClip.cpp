/*
 * Writes a clip's curve values at one time into the transforms of an object and the nodes below
 * it.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/core/GameObject.h"

namespace engine {

void AnimationClip::SampleAnimation(GameObject& object, float time) const {
  // std::clamp needs an upper bound that is not below the lower, so a negative length counts as 0.
  float t = std::clamp(time, 0.f, std::max(length, 0.f));
  for (const NodeCurves& node : curves) {
    GameObject* target = node.path.empty() ? &object : object.FindChild(node.path);
    if (!target) continue;
    Transform& pose = target->GetTransform();
    if (!node.position[0].Empty() || !node.position[1].Empty() || !node.position[2].Empty()) {
      // The present position is read first so that an axis without a curve keeps its value.
      Vector3 p = pose.LocalPosition();
      for (int i = 0; i < 3; ++i)
        if (!node.position[i].Empty()) p[i] = node.position[i].Evaluate(t);
      pose.SetLocalPosition(p);
    }
    if (!node.euler[0].Empty() || !node.euler[1].Empty() || !node.euler[2].Empty()) {
      Vector3 e = pose.LocalEulerAngles();
      for (int i = 0; i < 3; ++i)
        if (!node.euler[i].Empty()) e[i] = node.euler[i].Evaluate(t);
      pose.SetLocalEulerAngles(e);
    }
  }
}

}  // namespace engine
