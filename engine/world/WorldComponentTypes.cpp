#include "engine/world/WorldComponentTypes.h"

#include "engine/core/JsonValues.h"
#include "engine/core/SceneFile.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics.h"

namespace engine {

void RegisterWorldComponentTypes() {
  ComponentTypes::Register("Camera", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* c = o.AddComponent<Camera>();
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
    auto* b = o.AddComponent<BoxCollider>();
    b->center = json::Vec3(p, "center", b->center);
    b->size = json::Vec3(p, "size", b->size);
    return b;
  });
  ComponentTypes::Register("SphereCollider", [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* s = o.AddComponent<SphereCollider>();
    s->center = json::Vec3(p, "center", s->center);
    s->radius = p.value("radius", s->radius);
    return s;
  });
}

}  // namespace engine
