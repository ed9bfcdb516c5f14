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

// The references asked for while one tree is built, set once it stands. Builds nest (a maker may build
// a template), so each has its own list.
struct PendingRef {
  std::string path;
  std::function<void(GameObject*)> set;
};
std::vector<std::vector<PendingRef>>& Pending() {
  static std::vector<std::vector<PendingRef>> pending;
  return pending;
}

GameObject* FindPath(GameObject* root, const std::string& path) {
  GameObject* at = root;
  size_t start = 0;
  while (at && start < path.size()) {
    size_t slash = path.find('/', start);
    std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    GameObject* next = nullptr;
    for (GameObject* child : at->Children())
      if (child->Name() == name) {
        next = child;
        break;
      }
    at = next;
    start = slash == std::string::npos ? path.size() : slash + 1;
  }
  return at;
}

GameObject* BuildTree(Engine& engine, const nlohmann::json& d, GameObject* parent);

// Builds one tree and then sets the references its makers asked for, relative to its root.
GameObject* BuildRoot(Engine& engine, const nlohmann::json& d, GameObject* parent) {
  Pending().emplace_back();
  struct Pop {
    ~Pop() { Pending().pop_back(); }
  } pop;
  GameObject* root = BuildTree(engine, d, parent);
  std::vector<PendingRef> refs = std::move(Pending().back());
  for (PendingRef& ref : refs) {
    GameObject* target = root ? FindPath(root, ref.path) : nullptr;
    if (!target && root) LogError("object \"{}\": no object at \"{}\" for a reference", root->Name(), ref.path);
    ref.set(target);
  }
  return root;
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

bool SceneFile::Refer(const nlohmann::json& value, std::function<void(GameObject*)> set) {
  if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string()) {
    LogError("scene reference {} is no {{\"ref\": path}}", value.dump());
    return false;
  }
  if (Pending().empty()) {
    LogError("scene reference {} outside a build", value.dump());
    return false;
  }
  Pending().back().push_back({value["ref"].get<std::string>(), std::move(set)});
  return true;
}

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
      if (!BuildRoot(engine, object, nullptr)) {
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
    if (GameObject* o = BuildRoot(engine, object, parent)) return o;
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
