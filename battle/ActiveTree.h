#pragma once

#include "engine/core/GameObject.h"

// Calls `apply` on every T of the object and of its descendants that are active in the hierarchy, without
// building a list (effects are walked at every start and stop of a command).
template <class T, class F>
void ForEachActiveInTree(engine::GameObject& object, F&& apply) {
  if (!object.ActiveInHierarchy()) return;
  object.ForEachComponent([&](engine::Component* c) {
    if (auto* t = dynamic_cast<T*>(c)) apply(*t);
  });
  for (engine::GameObject* child : object.Children()) ForEachActiveInTree<T>(*child, apply);
}
