#pragma once

#include "engine/math/Math.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

// A shader by name, and the values set for every material at once. Rendering is headless, so values are
// only stored for the code (and tests) that read them back.
class Shader {
 public:
  explicit Shader(std::string name) : name(std::move(name)) {}
  std::string name;

  // The shader of that name among those the build includes; null when it is not included.
  static std::shared_ptr<Shader> Find(const std::string& name);
  // Includes a shader in the build (the host adds the package's shaders); adding a name twice keeps one.
  static void Include(const std::string& name);

  static void SetGlobalMatrix(const std::string& name, const Matrix4x4& value);
  // False (and `out` untouched) when never set.
  static bool GetGlobalMatrix(const std::string& name, Matrix4x4& out);
  static void SetGlobalFloatArray(const std::string& name, std::vector<float> values);
  // Empty when never set.
  static std::vector<float> GetGlobalFloatArray(const std::string& name);
  static void ClearGlobals();
};

// A material as data: a name, a shader name, a render queue, shader keywords and named properties.
class Material {
 public:
  explicit Material(std::string name = {}, std::string shader = {})
      : name(std::move(name)), shader(std::move(shader)) {}
  // A material of the shader, named after it.
  explicit Material(const Shader& shader) : name(shader.name), shader(shader.name) {}

  std::string name;
  std::string shader;
  // Drawing order among materials; the geometry queue by default.
  int renderQueue = 2000;

  void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
  void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
  bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) != 0; }
  // A texture is named by its asset name (nothing is sampled here).
  void SetTexture(const std::string& key, std::string texture) { textures_[key] = std::move(texture); }
  // "" when not set.
  std::string GetTexture(const std::string& key) const;

  void SetFloat(const std::string& key, float v) { floats_[key] = v; }
  // `fallback` when not set.
  float GetFloat(const std::string& key, float fallback = 0.f) const;
  void SetColor(const std::string& key, const Color& c) { colors_[key] = c; }
  Color GetColor(const std::string& key, const Color& fallback = Color::White()) const;
  void SetVector(const std::string& key, const Vector4& v) { vectors_[key] = v; }
  Vector4 GetVector(const std::string& key, const Vector4& fallback = Vector4(0.f)) const;
  bool HasProperty(const std::string& key) const;
  const std::map<std::string, float>& floats() const { return floats_; }

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, Color> colors_;
  std::map<std::string, Vector4> vectors_;
  std::map<std::string, std::string> textures_;
  std::set<std::string> keywords_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
