#pragma once

#include "engine/math/Math.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Shader values set for every material at once. Rendering is headless, so they are only stored for the
// code (and tests) that read them back.
class Shader {
 public:
  static void SetGlobalMatrix(const std::string& name, const Matrix4x4& value);
  // False (and `out` untouched) when never set.
  static bool GetGlobalMatrix(const std::string& name, Matrix4x4& out);
  static void SetGlobalFloatArray(const std::string& name, std::vector<float> values);
  // Empty when never set.
  static std::vector<float> GetGlobalFloatArray(const std::string& name);
  static void ClearGlobals();
};

// A material as data: a name, a shader name and named properties.
class Material {
 public:
  explicit Material(std::string name = {}, std::string shader = {})
      : name(std::move(name)), shader(std::move(shader)) {}

  std::string name;
  std::string shader;

  void SetFloat(const std::string& key, float v) { floats_[key] = v; }
  // `fallback` when not set.
  float GetFloat(const std::string& key, float fallback = 0.f) const;
  void SetColor(const std::string& key, const Color& c) { colors_[key] = c; }
  Color GetColor(const std::string& key, const Color& fallback = Color::White()) const;
  void SetVector(const std::string& key, const Vector4& v) { vectors_[key] = v; }
  Vector4 GetVector(const std::string& key, const Vector4& fallback = Vector4(0.f)) const;
  bool HasProperty(const std::string& key) const;

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
  std::map<std::string, Vector4> vectors_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
