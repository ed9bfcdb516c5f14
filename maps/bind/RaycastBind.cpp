/*
 * Gives scripts the camera's screen ray and a ray cast against the scene's colliders. The three
 * forms of RaycastAll end in one helper that casts and then sorts, so the order of hits does not
 * depend on the form used.
 */
#include "maps/bind/RaycastBind.h"

#include "maps/bind/RayValues.h"

#include "engine/script/Bind.h"
#include "engine/world/Camera.h"
#include "maps/RayHitComparer.h"

#include <limits>
#include <vector>

using engine::script::Class;
using engine::script::Overload;

namespace {

std::vector<engine::RaycastHit> HitsNearestFirst(const engine::Ray& ray, float maxDistance, int layerMask) {
  std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(ray, maxDistance, layerMask);
  // Sorted here so that a script can take the first entry as the nearest hit.
  RayHitComparer::Sort(hits);
  return hits;
}

}  // namespace

void BindRaycast(lua_State* L) {
  // Has no entries of its own; it gives the collider inside a hit table a script type.
  Class<engine::Collider, engine::Component>(L, "Collider");
  Class<engine::Camera, engine::Component>(L, "Camera")
      .Method(
          "ScreenPointToRay",
          +[](engine::Camera& camera, engine::Vector3 screen) { return camera.ScreenPointToRay(screen); });
  // Physics.RaycastAll(ray [, maxDistance [, layerMask]]): every hit on the layers of the mask, nearest first.
  Class<engine::Physics>(L, "Physics")
      .Static("RaycastAll", Overload(
                                +[](engine::Ray ray) {
                                  // A missing distance means no limit and a missing mask means all
                                  // layers. Arguments go by position, so a script that wants a
                                  // mask must pass a distance too.
                                  return HitsNearestFirst(ray, std::numeric_limits<float>::infinity(),
                                                          engine::Physics::kAllLayers);
                                },
                                +[](engine::Ray ray, float maxDistance) {
                                  return HitsNearestFirst(ray, maxDistance, engine::Physics::kAllLayers);
                                },
                                +[](engine::Ray ray, float maxDistance, int layerMask) {
                                  return HitsNearestFirst(ray, maxDistance, layerMask);
                                }));
}
