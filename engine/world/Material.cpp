/*
 * Keeps shader and material values in maps by name and reads them back, with a fallback for names
 * that were not set. Global matrices and float arrays sit in one process-wide struct, included
 * shaders in a second process-wide map, and each material holds its own property maps. The getters
 * with a fallback share Lookup. Both process-wide stores are emptied through ProcessState's reset.
 */
#include "engine/core/ProcessState.h"
#include "engine/world/Material.h"

#include <unordered_map>

namespace engine {

namespace {

struct Globals {
  std::unordered_map<std::string, Matrix4x4> matrices;
  std::unordered_map<std::string, std::vector<float>> arrays;
};

Globals& globals() {
  static Globals g;
  return g;
}

std::unordered_map<std::string, std::shared_ptr<Shader>>& included() {
  static std::unordered_map<std::string, std::shared_ptr<Shader>> shaders;
  [[maybe_unused]] static const bool reset = ProcessState::OnReset([] { included().clear(); });
  return shaders;
}

// Returns a copy, so the result stays valid when the map changes later; for shaders the copy is a
// shared pointer to the same object.
template <class M, class V>
V Lookup(const M& map, const std::string& key, const V& fallback) {
  auto it = map.find(key);
  return it == map.end() ? fallback : it->second;
}

}  // namespace

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
  return Lookup(included(), name, std::shared_ptr<Shader>());
}

void Shader::Include(const std::string& name) {
  auto& shaders = included();
  // An existing entry is kept, so pointers handed out by Find still name the same shader after a
  // second Include.
  if (!shaders.count(name)) shaders[name] = std::make_shared<Shader>(name);
}

void Shader::SetGlobalMatrix(const std::string& name, const Matrix4x4& value) { globals().matrices[name] = value; }

bool Shader::GetGlobalMatrix(const std::string& name, Matrix4x4& out) {
  auto it = globals().matrices.find(name);
  if (it == globals().matrices.end()) return false;
  out = it->second;
  return true;
}

void Shader::SetGlobalFloatArray(const std::string& name, std::vector<float> values) {
  globals().arrays[name] = std::move(values);
}

std::vector<float> Shader::GetGlobalFloatArray(const std::string& name) {
  return Lookup(globals().arrays, name, std::vector<float>{});
}

// Included shaders live in the other map and survive this.
void Shader::ClearGlobals() { globals() = {}; }

float Material::GetFloat(const std::string& key, float fallback) const { return Lookup(floats_, key, fallback); }
Color Material::GetColor(const std::string& key, const Color& fallback) const { return Lookup(colors_, key, fallback); }
std::string Material::GetTexture(const std::string& key) const { return Lookup(textures_, key, std::string()); }
Vector4 Material::GetVector(const std::string& key, const Vector4& fallback) const {
  return Lookup(vectors_, key, fallback);
}
bool Material::HasProperty(const std::string& key) const {
  return floats_.count(key) || colors_.count(key) || vectors_.count(key) || textures_.count(key);
}

}  // namespace engine

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { engine::globals() = {}; });
}  // namespace
