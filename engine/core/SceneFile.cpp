#include "engine/core/SceneFile.h"

#include "engine/core/Log.h"

#include <fstream>
#include <map>

namespace engine {
namespace {

std::map<std::string, ComponentMaker, std::less<>>& Makers() {
  static std::map<std::string, ComponentMaker, std::less<>> makers;
  return makers;
}

Vector3 ReadVector(const nlohmann::json& v, Vector3 fallback) {
  if (!v.is_array() || v.size() != 3) return fallback;
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

GameObject* BuildTree(Engine& engine, const nlohmann::json& d, GameObject* parent) {
  if (!d.is_object()) return nullptr;
  GameObject* o = engine.CreateObject(d.value("name", std::string("GameObject")), parent);
  o->SetTag(d.value("tag", std::string("Untagged")));
  o->SetLayer(d.value("layer", 0));
  Transform& t = o->GetTransform();
  if (d.contains("position")) t.SetLocalPosition(ReadVector(d["position"], t.LocalPosition()));
  if (d.contains("euler")) t.SetLocalEulerAngles(ReadVector(d["euler"], Vector3(0.f)));
  if (d.contains("scale")) t.SetLocalScale(ReadVector(d["scale"], t.LocalScale()));
  if (!d.value("active", true)) o->SetActive(false);
  for (const auto& c : d.value("components", nlohmann::json::array())) {
    std::string type = c.value("type", std::string());
    const ComponentMaker* maker = ComponentTypes::Find(type);
    if (!maker) {
      LogWarning("scene object \"{}\": unknown component type \"{}\"", o->Name(), type);
      continue;
    }
    (*maker)(*o, c);
  }
  for (const auto& child : d.value("children", nlohmann::json::array()))
    if (!BuildTree(engine, child, o)) return nullptr;
  return o;
}

}  // namespace

void ComponentTypes::Register(std::string typeName, ComponentMaker maker) {
  Makers()[std::move(typeName)] = std::move(maker);
}

const ComponentMaker* ComponentTypes::Find(std::string_view typeName) {
  auto it = Makers().find(typeName);
  return it == Makers().end() ? nullptr : &it->second;
}

bool SceneFile::Build(Engine& engine, const nlohmann::json& description) {
  try {
    if (!description.is_object() || !description.contains("objects") || !description["objects"].is_array()) {
      LogError("scene description has no \"objects\" list");
      return false;
    }
    for (const auto& object : description["objects"]) {
      if (!BuildTree(engine, object, nullptr)) {
        LogError("scene description holds an object that is not a JSON object");
        return false;
      }
    }
  } catch (const nlohmann::json::exception& e) {
    LogError("scene description is malformed: {}", e.what());
    return false;
  }
  return true;
}

GameObject* SceneFile::BuildObject(Engine& engine, const nlohmann::json& object, GameObject* parent) {
  try {
    if (GameObject* o = BuildTree(engine, object, parent)) return o;
    LogError("object description is not a JSON object");
  } catch (const nlohmann::json::exception& e) {
    LogError("object description is malformed: {}", e.what());
  }
  return nullptr;
}

SceneBuilder SceneFile::FromFile(std::string path) {
  return [path = std::move(path)](Engine& engine, Scene&) {
    std::ifstream in(path);
    nlohmann::json description = nlohmann::json::parse(in, nullptr, false);
    if (!in || description.is_discarded()) {
      LogError("scene file {} could not be read", path);
      return;
    }
    Build(engine, description);
  };
}

}  // namespace engine
