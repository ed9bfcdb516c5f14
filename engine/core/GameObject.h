#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class Scene;

// A named object in a scene: a transform, ordered children and components. Made and destroyed through the
// Engine; held by others through Ref<GameObject>.
class GameObject final : public Object {
 public:
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  Engine& GetEngine() const { return engine_; }
  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  // The engine keeps its objects by tag, so a tag look-up visits only the objects that carry it.
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  // The editor's hide flags (61: hidden and never saved); code that sweeps a scene leaves such objects alone.
  int HideFlags() const { return hideFlags_; }
  void SetHideFlags(int flags) { hideFlags_ = flags; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Activation changes call OnEnable/OnDisable on the components below; deactivation stops their routines.
  void SetActive(bool active);

  // The scene of the root of this object's hierarchy.
  Scene* GetScene() const;
  GameObject* Parent() const { return parent_; }
  // Re-parents (null makes it a root of its scene). With `worldPositionStays` the world pose is kept.
  // Refused (false) when `parent` is this object or one of its descendants.
  bool SetParent(GameObject* parent, bool worldPositionStays = true);
  const std::vector<GameObject*>& Children() const { return children_; }
  size_t ChildCount() const { return children_.size(); }
  GameObject* GetChild(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  // A descendant by relative path "a/b/c", inactive ones included; null when absent.
  GameObject* FindChild(std::string_view path) const;
  // The scene-file description this object was built from (it keeps its document alive), or null for an
  // object made by code; set by the scene-file builder.
  const std::shared_ptr<const nlohmann::json>& Description() const { return description_; }
  void SetDescription(std::shared_ptr<const nlohmann::json> description) { description_ = std::move(description); }
  // "root/child/this".
  std::string Path() const;
  bool IsChildOf(const GameObject& ancestor) const;
  // True once its destroy hooks have begun (it is then unreachable through handles).
  bool IsDestroying() const { return destroying_; }
  // Records that something in this object's hierarchy changed: a pose, a parent, the sibling order, an
  // activation, a component added, removed, enabled or disabled (and, from engine/canvas, a UI rectangle).
  void MarkChanged();
  // A stamp of the hierarchy's last change, taken from one engine-wide sequence, so that an unchanged stamp
  // read again from the same root means nothing in the hierarchy changed in between.
  uint64_t HierarchyStamp() const { return Root().changeStamp_; }
  // The top of this object's hierarchy (itself for a root).
  const GameObject& Root() const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive objects only with `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (GameObject* child : children_)
      if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // This object first, then up the parents.
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  std::vector<Component*> Components() const;
  // Calls `fn` on every component not being destroyed, in order, without building a list.
  template <class F>
  void ForEachComponent(F&& fn) const {
    for (auto& c : components_)
      if (!c->destroying_) fn(c.get());
  }

 private:
  friend class Engine;

  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    for (GameObject* child : children_) child->CollectInChildren(out, includeInactive);
  }
  void Attach(std::unique_ptr<Component> component);
  void UpdateActiveInHierarchy(bool parentActive);

  Engine& engine_;
  Transform transform_;
  std::string name_;
  std::string tag_ = "Untagged";
  size_t tagSlot_ = 0;  // the position in the engine's list of its tag
  int layer_ = 0;
  int hideFlags_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  uint64_t changeStamp_ = 0;  // read on roots
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // for roots; children follow their root
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<const nlohmann::json> description_;
};

}  // namespace engine
