#pragma once

namespace engine {

// Makes the world components available to scene files and templates: Camera {orthographic,
// orthographicSize, fieldOfView, nearClipPlane, farClipPlane, depth, cullingMask}, BoxCollider {center,
// size}, SphereCollider {center, radius}, MeshRenderer and SkinnedMeshRenderer {sortingLayerName,
// sortingOrder, materials: [{name, shader, renderQueue, keywords}]}.
void RegisterWorldComponentTypes();

}  // namespace engine
