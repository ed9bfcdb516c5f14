#pragma once

#include "engine/math/Math.h"
#include "engine/world/Physics.h"

#include <vector>

namespace engine {
class Camera;
}

// What the guild and home scenes share of a world tap.

// The shared click debounce: false while it counts down, else it is restarted and the gesture counts.
bool PassClickDebounce();
// The camera taps go through: the camera module's camera, else the engine's main camera; null when none.
engine::Camera* FindMapCamera();
// Every hit within 1000 units on all layers of the ray through the screen point, nearest first.
std::vector<engine::RaycastHit> TapHitsNearestFirst(const engine::Camera& camera, engine::Vector2 screen);
