/*
 * Keeps the object hierarchy consistent: parent links, ordered child lists, cached active state
 * and component ownership, with the engine told about tag, root and component changes. Only a
 * root's scene pointer and change stamp count, so look-ups of either climb to the root first. An
 * object's effective active state is its own flag combined with its parent's state, and it is
 * pushed down the tree when either one changes.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"

#include <algorithm>

namespace engine {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(engine), transform_(*this, engine.deferredLayouts_), name_(std::move(name)) {}

// Components are destroyed while the object's other members are still alive, because a component
// keeps a pointer back to its owner.
GameObject::~GameObject() { components_.clear(); }

Scene* GameObject::GetScene() const {
  const GameObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->scene_;
}

const GameObject& GameObject::Root() const {
  const GameObject* root = this;
  while (root->parent_) root = root->parent_;
  return *root;
}

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  engine_.RemoveTagged(this);
  tag_ = std::move(tag);
  // An object already being destroyed must not enter the tag lists again, or a look-up could still
  // reach it.
  if (!destroying_) engine_.AddTagged(this);
}

// Stamps the root alone. SetParent calls this before and after the move, so both the old and the
// new hierarchy get a fresh stamp.
void GameObject::MarkChanged() { const_cast<GameObject&>(Root()).changeStamp_ = ++engine_.changeCounter_; }

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = this;
  components_.push_back(std::move(component));
  MarkChanged();
  // Registration comes last, when the owner is set and the component is already in the list.
  engine_.Register(c);
}

std::vector<Component*> GameObject::Components() const {
  std::vector<Component*> out;
  for (auto& c : components_)
    if (!c->destroying_) out.push_back(c.get());
  return out;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  MarkChanged();
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // An unchanged result ends the walk: a child whose own flag is off stays inactive when its
  // parent wakes, so nothing below it needs a visit.
  if (now == activeInHierarchy_ || destroying_) return;
  activeInHierarchy_ = now;
  // Hooks may add components or children: walk by index.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroying_) continue;
    if (now) {
      // A component switched off by itself stays off when its object wakes. On the way down,
      // routines stop even for components that were already disabled.
      if (c->enabled_) engine_.EnableComponent(c);
    } else {
      engine_.DisableComponent(c);
      c->StopAllRoutines();
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(now);
}

bool GameObject::IsChildOf(const GameObject& ancestor) const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

bool GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_) return true;
  // IsChildOf counts the object itself, so this also refuses self-parenting. A cycle would make
  // the climbs to the root endless.
  if (parent && parent->IsChildOf(*this)) return false;
  // Pose and scene are read while the old parent link stands. A child's own scene pointer is null,
  // so after detaching its scene could no longer be found.
  Vector3 position = transform_.Position();
  Quaternion rotation = transform_.Rotation();
  Vector3 scale = transform_.LossyScale();
  Scene* scene = GetScene();
  MarkChanged();

  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  } else {
    engine_.Unroot(this);
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    scene_ = nullptr;
  } else {
    engine_.Root(this, scene);
  }

  if (worldPositionStays) {
    transform_.SetPosition(position);
    transform_.SetRotation(rotation);
    Vector3 parentScale = parent ? parent->transform_.LossyScale() : Vector3(1.f);
    // World scale 6 under a parent scale of 2 gives local scale 3. An axis where the parent's
    // scale is zero keeps the world value.
    auto safeDiv = [](float a, float b) { return b == 0.f ? a : a / b; };
    transform_.SetLocalScale(
        {safeDiv(scale.x, parentScale.x), safeDiv(scale.y, parentScale.y), safeDiv(scale.z, parentScale.z)});
  }
  MarkChanged();
  engine_.NotifyParentChanged(this);
  UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
  return true;
}

int GameObject::SiblingIndex() const {
  const std::vector<GameObject*>* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return 0;
  auto it = std::find(list->begin(), list->end(), this);
  return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

void GameObject::SetSiblingIndex(int index) {
  std::vector<GameObject*>* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return;
  // Removal comes first, so the index counts places among the others: moving A to 2 in [A, B, C]
  // gives [B, C, A]. Larger indices clamp to the end.
  list->erase(std::remove(list->begin(), list->end(), this), list->end());
  index = std::clamp(index, 0, static_cast<int>(list->size()));
  list->insert(list->begin() + index, this);
  MarkChanged();
}

GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty() && at) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty parts are skipped, so "/a//b" finds the same object as "a/b".
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (GameObject* child : at->children_) {
      if (child->name_ == part && !child->destroying_) {
        // The first match is final: if it lacks the rest of the path, a later sibling of the same
        // name is not tried.
        next = child;
        break;
      }
    }
    at = next;
  }
  // A path without any names never leaves this object, and that counts as not found.
  return const_cast<GameObject*>(at == this ? nullptr : at);
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const GameObject* o = parent_; o; o = o->parent_) path = o->name_ + "/" + path;
  return path;
}

}  // namespace engine
