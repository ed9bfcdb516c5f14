#pragma once

#include "engine/math/Math.h"

#include <nlohmann/json.hpp>

namespace engine::json {

// Reads of the small value shapes that scene and template descriptions use; a missing or malformed value
// gives the fallback.
Vector2 Vec2(const nlohmann::json& object, const char* key, Vector2 fallback);
Vector3 Vec3(const nlohmann::json& object, const char* key, Vector3 fallback);
// "#RRGGBB(AA)" or [r, g, b(, a)] in 0..1.
Color Colour(const nlohmann::json& object, const char* key, Color fallback);

}  // namespace engine::json
