#pragma once

#include "engine/math/Math.h"

#include <map>
#include <string>

namespace engine {

// Per-renderer shader values drawn over the renderer's materials without changing them (headless: stored
// for the code and tests that read them back).
class MaterialPropertyBlock {
 public:
  void SetColor(const std::string& key, const Color& c) { colors_[key] = c; }
  // `fallback` when not set.
  Color GetColor(const std::string& key, const Color& fallback = Color::Clear()) const {
    auto it = colors_.find(key);
    return it == colors_.end() ? fallback : it->second;
  }
  void SetFloat(const std::string& key, float v) { floats_[key] = v; }
  float GetFloat(const std::string& key, float fallback = 0.f) const {
    auto it = floats_.find(key);
    return it == floats_.end() ? fallback : it->second;
  }
  void Clear() {
    colors_.clear();
    floats_.clear();
  }

 private:
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
};

}  // namespace engine
