#pragma once

#include "engine/assets/InlineTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneFile.h"

#include <nlohmann/json.hpp>

// Pieces the UI toolkit's scene-file makers share.
namespace uitypes {

template <class T>
T* GetOrAdd(engine::GameObject& o) {
  T* t = o.GetComponent<T>();
  return t ? t : o.AddComponent<T>();
}

// A template described inline in p[key], held on the component's object.
template <class C>
void TemplateOf(const nlohmann::json& p, const char* key, C* c, engine::Ref<engine::GameObjectTemplate> C::*field) {
  if (p.contains(key)) (c->*field) = engine::InlineTemplates::Hold(c->GetGameObject(), p[key]);
}

// An enumeration stored by number; a number outside first..last is refused with a line.
template <class E>
void EnumOf(const nlohmann::json& p, const char* key, E& out, int first, int last, engine::GameObject& o) {
  if (!p.contains(key)) return;
  int v = p.value(key, static_cast<int>(out));
  if (v >= first && v <= last) out = static_cast<E>(v);
  else engine::LogError("object \"{}\": {} {} is out of range", o.Name(), key, v);
}

}  // namespace uitypes
