#pragma once

#include "engine/core/Engine.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

// Makes a component from its description in a scene file. Returns null when the description is unusable.
using ComponentMaker = std::function<Component*(GameObject&, const nlohmann::json& properties)>;

// Component types that scene files may name, by type name.
class ComponentTypes {
 public:
  static void Register(std::string typeName, ComponentMaker maker);
  static const ComponentMaker* Find(std::string_view typeName);
};

// A scene described by a small JSON file:
//   {"objects": [{"name": "Root", "tag": "GUIRoot", "layer": 5, "active": true,
//                 "position": [0, 0, 0], "euler": [0, 0, 0], "scale": [1, 1, 1],
//                 "components": [{"type": "AudioManager", ...properties}],
//                 "children": [ ...objects ]}]}
// Unknown component types are logged and skipped. A component property may name another object of the
// tree being built as {"ref": "Child/Grandchild"}, its path of names from the tree's root ("" the root
// itself); makers hand such values to Refer.
// A tree is built as an engine instantiates a template: first all its objects, then their components with
// their fields in hierarchy order (makers run with the object's children in place), then the references;
// only then do the components wake in hierarchy order: every one's Awake, then every active and enabled
// one's OnEnable. A scene's objects all stand before any of them wakes. Makers therefore set fields and leave behaviour
// to the component's own hooks.
class SceneFile {
 public:
  // Sets a reference once the whole tree being built stands: `set` gets the object `value` names, or null
  // (logged) when the path names none. False (logged) when `value` is no {"ref": path} or no tree is
  // being built.
  static bool Refer(const nlohmann::json& value, std::function<void(GameObject*)> set);
  // When p[key] is present: `set` gets the object it names, or that object's component T (null when it has
  // none), once the tree stands.
  template <class T, class Set>
  static void ReferTo(const nlohmann::json& p, const char* key, Set set) {
    auto it = p.find(key);
    if (it == p.end()) return;
    Refer(*it, [set](GameObject* g) {
      if constexpr (std::is_same_v<T, GameObject>) set(g);
      else set(g ? g->template GetComponent<T>() : nullptr);
    });
  }
  // ReferTo for a component's handle: `field` of `c` gets the object p[key] names (or that object's T) once
  // the tree stands, unless `c` is gone by then; nothing without the key.
  template <class C, class T>
  static void ReferTo(const nlohmann::json& p, const char* key, C* c, Ref<T> C::*field) {
    Ref<C> handle(c);
    ReferTo<T>(p, key, [handle, field](T* target) {
      if (C* component = handle.Get()) (component->*field) = target;
    });
  }
  // Builds the described objects into the engine's active scene. False (logged) when the text is no valid
  // scene description; objects made before the fault stay. Each object keeps its part of the description
  // (GameObject::Description); the forms that take a JSON value keep a copy of it.
  static bool Build(Engine& engine, std::shared_ptr<const nlohmann::json> description);
  static bool Build(Engine& engine, const nlohmann::json& description);
  // Builds one described object tree under `parent` (a root of the active scene when null); null (logged)
  // when the description is unusable.
  static GameObject* BuildObject(Engine& engine, std::shared_ptr<const nlohmann::json> object, GameObject* parent);
  static GameObject* BuildObject(Engine& engine, const nlohmann::json& object, GameObject* parent);
  // Copies the parts of an object's state that stand apart from its description (see Instantiate).
  using CopyParts = std::function<void(const GameObject& from, GameObject& to)>;
  // A new instance of `original` and the tree below it, under `parent` (a root of the active scene when
  // null), woken as a built tree is: every object takes the original's name, tag, layer and active flag; one
  // built from a description has its components made again from it (a reference into the copied tree
  // points at the copy, any other at what the original's points at); then `copyParts` copies what has
  // changed since (or, for an object made by code, all there is to copy), and the local pose is the
  // original's. Never null; a description that cannot be made again is logged and its components skipped.
  static GameObject* Instantiate(GameObject& original, GameObject* parent, const CopyParts& copyParts);
  // A scene builder that reads `path` when the scene loads.
  static SceneBuilder FromFile(std::string path);
};

}  // namespace engine
