/*
 * Sorts ray hits by distance, then by object id, so that equal distances still give a repeatable
 * order.
 */
#include "maps/RayHitComparer.h"

#include "engine/core/GameObject.h"

#include <algorithm>

const RayHitComparer RayHitComparer::Comparer;

namespace {

int64_t ObjectId(const engine::RaycastHit& hit) {
  // A hit without a collider counts as id 0.
  return hit.collider ? hit.collider->GetGameObject().InstanceId() : 0;
}

}  // namespace

int RayHitComparer::Compare(const engine::RaycastHit& x, const engine::RaycastHit& y) const {
  // Compared exactly: a tolerance could break the consistent ordering that stable_sort requires.
  if (x.distance != y.distance) return x.distance < y.distance ? -1 : 1;
  const int64_t a = ObjectId(x), b = ObjectId(y);
  return a == b ? 0 : (a < b ? -1 : 1);
}

void RayHitComparer::Sort(std::vector<engine::RaycastHit>& hits) {
  std::stable_sort(hits.begin(), hits.end(),
                   [](const engine::RaycastHit& x, const engine::RaycastHit& y) { return Comparer.Compare(x, y) < 0; });
}
