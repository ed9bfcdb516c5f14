/*
 * Converts members of a JSON object into vectors and colours, checking shape and element types
 * before reading numbers, so that a malformed value gives the fallback instead of an exception.
 */
#include "engine/core/JsonValues.h"

namespace engine::json {
namespace {

// Both bounds are inclusive. One element that is not a number rejects the whole array, so no
// partly read value gets out.
bool Numbers(const nlohmann::json& v, size_t min, size_t max) {
  if (!v.is_array() || v.size() < min || v.size() > max) return false;
  for (const auto& n : v)
    if (!n.is_number()) return false;
  return true;
}

}  // namespace

Vector2 Vec2(const nlohmann::json& object, const char* key, Vector2 fallback) {
  auto it = object.find(key);
  if (it == object.end() || !Numbers(*it, 2, 2)) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

Vector3 Vec3(const nlohmann::json& object, const char* key, Vector3 fallback) {
  auto it = object.find(key);
  if (it == object.end() || !Numbers(*it, 3, 3)) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

Color Colour(const nlohmann::json& object, const char* key, Color fallback) {
  auto it = object.find(key);
  if (it == object.end()) return fallback;
  Color c;
  if (it->is_string()) return Color::FromHtml(it->get<std::string>().c_str(), c) ? c : fallback;
  if (!Numbers(*it, 3, 4)) return fallback;
  // Without a fourth number the colour is opaque: [1, 0.5, 0] gets alpha 1.
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
          it->size() == 4 ? (*it)[3].get<float>() : 1.f};
}

}  // namespace engine::json
