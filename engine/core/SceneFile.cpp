#include "engine/core/SceneFile.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <unordered_map>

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

using Document = std::shared_ptr<const nlohmann::json>;

// An object of the tree being built and its description, in hierarchy order.
struct Made {
  Ref<GameObject> object;
  const nlohmann::json* description;
};

// Makes the objects of a tree, without their components, into `out`; each keeps its part of `document`.
// False when the description or one of its children is no JSON object; the objects made so far stay.
bool MakeObjects(Engine& engine, const Document& document, const nlohmann::json& d, GameObject* parent,
                 std::vector<Made>& out) {
  if (!d.is_object()) return false;
  GameObject* o = engine.CreateObject(d.value("name", std::string("GameObject")), parent);
  o->SetDescription(Document(document, &d));
  out.push_back({o, &d});
  o->SetTag(d.value("tag", std::string("Untagged")));
  o->SetLayer(d.value("layer", 0));
  Transform& t = o->GetTransform();
  if (d.contains("position")) t.SetLocalPosition(ReadVector(d["position"], t.LocalPosition()));
  if (d.contains("euler")) t.SetLocalEulerAngles(ReadVector(d["euler"], Vector3(0.f)));
  if (d.contains("scale")) t.SetLocalScale(ReadVector(d["scale"], t.LocalScale()));
  if (!d.value("active", true)) o->SetActive(false);
  auto children = d.find("children");
  if (children == d.end()) return true;
  if (!children->is_array()) return false;
  for (const auto& child : *children)
    if (!MakeObjects(engine, document, child, o, out)) return false;
  return true;
}

// Runs the makers of the components `description` lists on `o`.
void MakeComponents(GameObject& o, const nlohmann::json& description) {
  auto components = description.find("components");
  if (components == description.end()) return;
  if (!components->is_array()) {
    LogError("scene object \"{}\": \"components\" is no list", o.Name());
    return;
  }
  for (const auto& c : *components) {
    std::string type = c.is_object() ? c.value("type", std::string()) : std::string();
    const ComponentMaker* maker = ComponentTypes::Find(type);
    if (!maker) {
      LogWarning("scene object \"{}\": unknown component type \"{}\"", o.Name(), type);
      continue;
    }
    (*maker)(o, c);
  }
}

// Builds one tree: all its objects first, then their components in hierarchy order (so a maker finds the
// object's children), then the references its makers asked for, relative to its root. The root, even of a
// tree that stops half-built, goes to `roots`; null when the tree stopped at a fault.
GameObject* BuildRoot(Engine& engine, const Document& document, const nlohmann::json& d, GameObject* parent,
                      std::vector<Ref<GameObject>>& roots) {
  Pending().emplace_back();
  struct Pop {
    ~Pop() { Pending().pop_back(); }
  } pop;
  std::vector<Made> made;
  bool whole = MakeObjects(engine, document, d, parent, made);
  if (made.empty()) return nullptr;
  roots.push_back(made.front().object);
  for (const Made& m : made)
    if (m.object) MakeComponents(*m.object, *m.description);
  GameObject* root = made.front().object.Get();
  if (!root) return nullptr;
  std::vector<PendingRef> refs = std::move(Pending().back());
  for (PendingRef& ref : refs) {
    GameObject* target = FindPath(root, ref.path);
    if (!target) LogError("object \"{}\": no object at \"{}\" for a reference", root->Name(), ref.path);
    ref.set(target);
  }
  return whole ? root : nullptr;
}

// Runs `build` under a wake hold: the components of the trees it makes wake, in hierarchy order, only once
// every tree stands with its fields and references, also when the build stops at a fault.
template <class F>
auto HoldingWakes(Engine& engine, F&& build) {
  std::vector<Ref<GameObject>> made;
  engine.HoldWakes();
  struct Release {
    Engine& engine;
    std::vector<Ref<GameObject>>& made;
    ~Release() { engine.ReleaseWakes(made); }
  } release{engine, made};
  return build(made);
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
  return Build(engine, std::make_shared<const nlohmann::json>(description));
}

bool SceneFile::Build(Engine& engine, std::shared_ptr<const nlohmann::json> document) {
  const nlohmann::json& description = *document;
  if (!description.is_object() || !description.contains("objects") || !description["objects"].is_array()) {
    LogError("scene description has no \"objects\" list");
    return false;
  }
  return HoldingWakes(engine, [&](std::vector<Ref<GameObject>>& made) {
    try {
      for (const auto& object : description["objects"]) {
        if (!BuildRoot(engine, document, object, nullptr, made)) {
          LogError("scene description holds an object that is not a JSON object");
          return false;
        }
      }
    } catch (const nlohmann::json::exception& e) {
      LogError("scene description is malformed: {}", e.what());
      return false;
    }
    return true;
  });
}

GameObject* SceneFile::BuildObject(Engine& engine, const nlohmann::json& object, GameObject* parent) {
  return BuildObject(engine, std::make_shared<const nlohmann::json>(object), parent);
}

GameObject* SceneFile::BuildObject(Engine& engine, std::shared_ptr<const nlohmann::json> object, GameObject* parent) {
  // A handle: the tree's own hooks may destroy it.
  Ref<GameObject> built = HoldingWakes(engine, [&](std::vector<Ref<GameObject>>& made) -> Ref<GameObject> {
    try {
      if (GameObject* o = BuildRoot(engine, object, *object, parent, made)) return o;
      LogError("object description is not a JSON object");
    } catch (const nlohmann::json::exception& e) {
      LogError("object description is malformed: {}", e.what());
    }
    return nullptr;
  });
  return built.Get();
}

namespace {

// Whether `child` is one of the objects `parent` describes as its children.
bool DescribesChild(const nlohmann::json& parent, const nlohmann::json* child) {
  auto children = parent.find("children");
  if (children == parent.end() || !children->is_array()) return false;
  return std::any_of(children->begin(), children->end(), [child](const nlohmann::json& c) { return &c == child; });
}

// The root of the tree `o` was built in (its references are paths from there): the topmost ancestor whose
// description still holds the chain down to `o`.
GameObject* BuildRootOf(GameObject& o) {
  GameObject* at = &o;
  while (GameObject* p = at->Parent()) {
    if (!p->Description() || !DescribesChild(*p->Description(), at->Description().get())) break;
    at = p;
  }
  return at;
}

}  // namespace

GameObject* SceneFile::Instantiate(GameObject& original, GameObject* parent, const CopyParts& copyParts) {
  Engine& engine = original.GetEngine();
  Ref<GameObject> copy = HoldingWakes(engine, [&](std::vector<Ref<GameObject>>& made) -> Ref<GameObject> {
    struct Pair {
      GameObject* from;
      Ref<GameObject> to;
    };
    std::vector<Pair> pairs;
    std::unordered_map<const GameObject*, GameObject*> copies;
    auto makeObjects = [&](auto& self, GameObject& from, GameObject* under) -> void {
      GameObject* to = engine.CreateObject(from.Name(), under);
      to->SetTag(from.Tag());
      to->SetLayer(from.Layer());
      to->SetDescription(from.Description());
      if (!from.ActiveSelf()) to->SetActive(false);
      pairs.push_back({&from, to});
      copies[&from] = to;
      for (GameObject* child : from.Children()) self(self, *child, to);
    };
    makeObjects(makeObjects, original, parent);
    made.push_back(pairs.front().to);
    struct Asked {
      GameObject* root;
      std::vector<PendingRef> refs;
    };
    std::vector<Asked> asked;
    for (const Pair& p : pairs) {
      GameObject* to = p.to.Get();
      if (!to) continue;
      if (const auto& d = p.from->Description()) {
        Pending().emplace_back();
        struct Pop {
          ~Pop() { Pending().pop_back(); }
        } pop;
        try {
          MakeComponents(*to, *d);
        } catch (const nlohmann::json::exception& e) {
          LogError("object \"{}\" could not be made again: {}", to->Name(), e.what());
        }
        asked.push_back({BuildRootOf(*p.from), std::move(Pending().back())});
      }
      copyParts(*p.from, *to);
      // The pose as it stands now, whatever the makers set.
      const Transform& t = p.from->GetTransform();
      to->GetTransform().SetLocalPosition(t.LocalPosition());
      to->GetTransform().SetLocalRotation(t.LocalRotation());
      to->GetTransform().SetLocalScale(t.LocalScale());
    }
    // A reference into the copied tree points at the copy, any other at what the original's points at.
    for (Asked& a : asked)
      for (PendingRef& ref : a.refs) {
        GameObject* target = FindPath(a.root, ref.path);
        if (!target) LogError("object \"{}\": no object at \"{}\" for a reference", a.root->Name(), ref.path);
        auto it = copies.find(target);
        ref.set(it == copies.end() ? target : it->second);
      }
    return pairs.front().to;
  });
  return copy.Get();
}

SceneBuilder SceneFile::FromFile(std::string path) {
  return [path = std::move(path)](Engine& engine, Scene&) {
    std::ifstream in(path);
    auto description = std::make_shared<nlohmann::json>(nlohmann::json::parse(in, nullptr, false));
    if (!in || description->is_discarded()) {
      LogError("scene file {} could not be read", path);
      return;
    }
    Build(engine, std::move(description));
  };
}

}  // namespace engine
