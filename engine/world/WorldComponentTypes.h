#pragma once

namespace engine {

// Makes the world components available to scene files and templates: Camera {orthographic,
// orthographicSize, fieldOfView, nearClipPlane, farClipPlane, depth, cullingMask}, BoxCollider {center,
// size}, SphereCollider {center, radius}.
void RegisterWorldComponentTypes();

}  // namespace engine
