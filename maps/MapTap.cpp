/*
 * Holds the tap helpers of the map scenes: a shared click debounce, the choice of camera, and a
 * ray cast whose hits come back sorted.
 */
#include "maps/MapTap.h"

#include "engine/world/Camera.h"
#include "frame/DelayLuaFun.h"
#include "frame/ICameraModule.h"
#include "maps/RayHitComparer.h"

namespace {

constexpr float kTapRayLength = 1000.f;

}  // namespace

bool PassClickDebounce() {
  // Tested before the restart, so a refused click does not prolong the countdown.
  if (DelayLuaFun::IsInCountDown()) return false;
  DelayLuaFun::SetNow();
  return true;
}

engine::Camera* FindMapCamera() {
  if (auto module = ICameraModule::Find().lock())
    if (engine::Camera* camera = module->GetCamera()) return camera;
  return engine::Camera::main();
}

std::vector<engine::RaycastHit> TapHitsNearestFirst(const engine::Camera& camera, engine::Vector2 screen) {
  std::vector<engine::RaycastHit> hits =
      engine::Physics::RaycastAll(camera.ScreenPointToRay(engine::Vector3(screen, 0.f)), kTapRayLength);
  RayHitComparer::Sort(hits);
  return hits;
}
