#include "engine/world/WorldComponentTypes.h"

#include "engine/core/JsonValues.h"
#include "engine/core/SceneFile.h"
#include "engine/world/Camera.h"
#include "engine/world/Physics.h"
#include "engine/world/Renderer.h"

#include <string>

namespace engine {

namespace {

// {"sortingLayerName", "sortingOrder", "materials": [{"name", "shader", "renderQueue", "keywords": [...]}]}
template <class R>
void RegisterRenderer(const char* typeName) {
  ComponentTypes::Register(typeName, [](GameObject& o, const nlohmann::json& p) -> Component* {
    auto* r = o.AddComponent<R>();
    r->sortingLayerName = p.value("sortingLayerName", r->sortingLayerName);
    r->sortingOrder = p.value("sortingOrder", r->sortingOrder);
    if (auto it = p.find("materials"); it != p.end() && it->is_array()) {
      for (const auto& m : *it) {
        if (!m.is_object()) continue;
        auto material = std::make_shared<Material>(m.value("name", std::string()), m.value("shader", std::string()));
        material->renderQueue = m.value("renderQueue", material->renderQueue);
        if (auto k = m.find("keywords"); k != m.end() && k->is_array())
          for (const auto& keyword : *k)
            if (keyword.is_string()) material->EnableKeyword(keyword.get<std::string>());
        r->materials.push_back(std::move(material));
      }
    }
    return r;
  });
}

}  // namespace

void RegisterWorldComponentTypes() {
  RegisterRenderer<MeshRenderer>("MeshRenderer");
  RegisterRenderer<SkinnedMeshRenderer>("SkinnedMeshRenderer");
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
