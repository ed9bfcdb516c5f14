/*
 * Turns JSON property objects into world components. RegisterWorldComponentTypes gives
 * ComponentTypes one factory per type name; a factory adds its component to the given object first
 * and then fills it from the JSON. Scalar and vector reads pass the field's current value as the
 * fallback, so the defaults stay with the component classes and are not repeated here. Renderers
 * go through MakeRenderer and the 3D colliders through AddCollider for the properties they share.
 * The factories capture nothing, so they keep no state between calls.
 */
#include "engine/world/WorldComponentTypes.h"

#include "engine/core/JsonValues.h"
#include "engine/core/SceneFile.h"
#include "engine/world/Camera.h"
#include "engine/world/Light.h"
#include "engine/world/Navigation.h"
#include "engine/world/Physics.h"
#include "engine/world/Physics2D.h"
#include "engine/world/Projector.h"
#include "engine/world/Renderer.h"
#include "engine/world/Triggers.h"

#include <string>

namespace engine {

namespace {

// {"sortingLayerName", "sortingOrder", "materials": [{"name", "shader", "renderQueue", "keywords": [...]}]}
template <class R>
R* MakeRenderer(GameObject& o, const nlohmann::json& p) {
  // The component has to exist before the reads, because its own initial values serve as their
  // fallbacks.
  auto* r = o.AddComponent<R>();
  // value() falls back only when the key is missing; a key that holds an incompatible type throws.
  r->sortingLayerName = p.value("sortingLayerName", r->sortingLayerName);
  r->sortingOrder = p.value("sortingOrder", r->sortingOrder);
  // "bounds": {"center": [x, y, z], "size": [x, y, z]}
  if (auto b = p.find("bounds"); b != p.end() && b->is_object()) {
    r->localBounds.center = json::Vec3(*b, "center", r->localBounds.center);
    // The JSON gives full sizes but the bounds keep half sizes: "size" [2, 4, 6] is stored as
    // extents [1, 2, 3]. The fallback is therefore the full Size(), as the halving applies to it
    // too.
    r->localBounds.extents = json::Vec3(*b, "size", r->localBounds.Size()) * 0.5f;
  }
  if (auto it = p.find("materials"); it != p.end() && it->is_array()) {
    // Entries that yield no material are skipped without leaving a gap, so later ones move up: [A,
    // 5, B] appends A and B next to each other. A material's index can thus differ from its index
    // in the JSON.
    for (const auto& m : *it)
      if (MaterialPtr material = MaterialFromDescription(m)) r->materials.push_back(std::move(material));
  }
  return r;
}

// Serves renderer types that have no properties beyond the shared ones. A type with more needs its
// own factory around MakeRenderer, as TrailRenderer has.
template <class R>
void RegisterRenderer(const char* typeName) {
  ComponentTypes::Register(typeName,
                           [](GameObject& o, const nlohmann::json& p) -> Component* { return MakeRenderer<R>(o, p); });
}

// Returns the concrete collider type so that the calling factory can go on to set the shape's own
// fields.
template <class C>
C* AddCollider(GameObject& o, const nlohmann::json& p) {
  auto* c = o.AddComponent<C>();
  c->isTrigger = p.value("isTrigger", c->isTrigger);
  return c;
}

}  // namespace

// Only a description that is no object is refused; a missing name or shader becomes an empty
// string and still gives a material.
MaterialPtr MaterialFromDescription(const nlohmann::json& m) {
  if (!m.is_object()) return nullptr;
  auto material = std::make_shared<Material>(m.value("name", std::string()), m.value("shader", std::string()));
  // Read after construction, so that a description without "renderQueue" keeps the value the new
  // material already has.
  material->renderQueue = m.value("renderQueue", material->renderQueue);
  // Keywords that are not strings are passed over, since get<std::string>() would throw on them
  // and lose the whole material.
  if (auto k = m.find("keywords"); k != m.end() && k->is_array())
    for (const auto& keyword : *k)
      if (keyword.is_string()) material->EnableKeyword(keyword.get<std::string>());
  return material;
}

void RegisterWorldComponentTypes() {
  RegisterRenderer<MeshRenderer>("MeshRenderer");
  RegisterRenderer<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  ComponentTypes::Register("TrailRenderer", [](GameObject& o, const nlohmann::json& p) -> Component* {
    // Reads the sorting, bounds and material properties first; only the trail's own field is left
    // to set.
    auto* t = MakeRenderer<TrailRenderer>(o, p);
    t->time = p.value("time", t->time);
    return t;
  });
  ComponentTypes::Register("Camera", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* c = o.AddComponent<Camera>();
    // Each key stands alone: {"fieldOfView": 40} changes that one field and leaves the others as
    // the new Camera has them.
    c->orthographic = p.value("orthographic", c->orthographic);
    c->orthographicSize = p.value("orthographicSize", c->orthographicSize);
    c->fieldOfView = p.value("fieldOfView", c->fieldOfView);
    c->nearClipPlane = p.value("nearClipPlane", c->nearClipPlane);
    c->farClipPlane = p.value("farClipPlane", c->farClipPlane);
    c->depth = p.value("depth", c->depth);
    c->cullingMask = p.value("cullingMask", c->cullingMask);
    return c;
  });
  ComponentTypes::Register("BoxCollider", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* b = AddCollider<BoxCollider>(o, p);
    b->center = json::Vec3(p, "center", b->center);
    b->size = json::Vec3(p, "size", b->size);
    return b;
  });
  ComponentTypes::Register("SphereCollider", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* s = AddCollider<SphereCollider>(o, p);
    s->center = json::Vec3(p, "center", s->center);
    s->radius = p.value("radius", s->radius);
    return s;
  });
  ComponentTypes::Register("CapsuleCollider", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* c = AddCollider<CapsuleCollider>(o, p);
    c->center = json::Vec3(p, "center", c->center);
    c->radius = p.value("radius", c->radius);
    c->height = p.value("height", c->height);
    return c;
  });
  ComponentTypes::Register("BoxCollider2D", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* b = o.AddComponent<BoxCollider2D>();
    b->offset = json::Vec2(p, "offset", b->offset);
    b->size = json::Vec2(p, "size", b->size);
    return b;
  });
  ComponentTypes::Register("Rigidbody", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* r = o.AddComponent<Rigidbody>();
    r->useGravity = p.value("useGravity", r->useGravity);
    r->isKinematic = p.value("isKinematic", r->isKinematic);
    r->constraints = p.value("constraints", r->constraints);
    return r;
  });
  // The walkable floor and the obstacles the navigation mesh is built from.
  ComponentTypes::Register("NavMeshSource", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* s = o.AddComponent<NavMeshSource>();
    s->center = json::Vec3(p, "center", s->center);
    s->size = json::Vec3(p, "size", s->size);
    s->walkable = p.value("walkable", s->walkable);
    return s;
  });
  ComponentTypes::Register("NavMeshObstacle", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* s = o.AddComponent<NavMeshObstacle>();
    s->center = json::Vec3(p, "center", s->center);
    s->size = json::Vec3(p, "size", s->size);
    return s;
  });
  ComponentTypes::Register("Light", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* l = o.AddComponent<Light>();
    l->intensity = p.value("intensity", l->intensity);
    l->bounceIntensity = p.value("bounceIntensity", l->bounceIntensity);
    l->cullingMask = p.value("cullingMask", l->cullingMask);
    return l;
  });
  ComponentTypes::Register("Projector", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* j = o.AddComponent<Projector>();
    j->orthographic = p.value("orthographic", j->orthographic);
    j->orthographicSize = p.value("orthographicSize", j->orthographicSize);
    j->nearClipPlane = p.value("nearClipPlane", j->nearClipPlane);
    j->farClipPlane = p.value("farClipPlane", j->farClipPlane);
    // A missing "material", or one that is no object, leaves the projector's material as it was
    // constructed.
    if (auto m = p.find("material"); m != p.end() && m->is_object())
      j->material = std::make_shared<Material>(m->value("name", std::string()), m->value("shader", std::string()));
    return j;
  });
}

}  // namespace engine
