#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <functional>
#include <vector>

class DollControl;

// The walk of a doll along a path that the scripts compute, as the isle's figures walk (transform tweens, no
// navigation mesh); the isle and the map walk tool share it.
struct DollPathWalk {
  float fadeTime;   // cross-fade of the walk and stop clips
  float turnTime;   // a segment this long or longer turns the doll, over this time
  float walkSpeed;  // world units per second along the path

  // Plays the walk clip and moves the doll's node through the path's x, y, z triples (a partial triple at the
  // end is ignored), each segment a position tween; then keeps the model where it stands, plays the stop clip
  // and runs `arrived`. A doll gone on the way ends the walk without `arrived`.
  engine::Routine Walk(engine::Ref<DollControl> doll, std::vector<float> path, std::function<void()> arrived) const;
  // Ends a walk that was stopped on the way: the tweens it started stop pulling the doll, and the model is kept
  // where it stands. Nothing for a null doll.
  static void EndStopped(DollControl* doll);
};
