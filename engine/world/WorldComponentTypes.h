#pragma once

#include "engine/world/Material.h"

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Makes the world components available to scene files and templates: Camera {orthographic,
// orthographicSize, fieldOfView, nearClipPlane, farClipPlane, depth, cullingMask}, BoxCollider {center,
// size}, SphereCollider {center, radius}, BoxCollider2D {offset, size}, MeshRenderer and SkinnedMeshRenderer
// {sortingLayerName, sortingOrder, materials: [{name, shader, renderQueue, keywords}]}, TrailRenderer {the
// renderer's, time}.
void RegisterWorldComponentTypes();

// A material from its description {name, shader, renderQueue, keywords}; null when it is no object.
MaterialPtr MaterialFromDescription(const nlohmann::json& description);

}  // namespace engine
