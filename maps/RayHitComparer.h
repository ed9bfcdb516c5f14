#pragma once

#include "engine/world/Physics.h"

#include <vector>

// Orders ray hits nearest first for the map scenes' taps. Hits at equal distance are ordered by their
// collider's object id, so a run repeats exactly.
class RayHitComparer {
 public:
  static const RayHitComparer Comparer;
  // Negative when x comes first, positive when y does, 0 for the same hit.
  virtual int Compare(const engine::RaycastHit& x, const engine::RaycastHit& y) const;
  virtual ~RayHitComparer() = default;
  // Sorts `hits` with this comparer.
  static void Sort(std::vector<engine::RaycastHit>& hits);
};
