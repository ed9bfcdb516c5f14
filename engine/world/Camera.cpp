/*
 * Converts points between world, viewport and screen space and turns them into rays, for
 * perspective and orthographic views alike. World and viewport points meet in camera space, where
 * HalfExtents gives the view size at a depth for both directions; screen points go through
 * pixelRect on top of that. The matrices are computed from the transform on demand, so nothing
 * needs refreshing after the camera moves. Render counts a draw and fills the target texture when
 * the clear flags ask for a colour.
 */
#include "engine/world/Camera.h"

#include "engine/core/Engine.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

namespace {

// Half the view size at distance `z` in front of the camera.
Vector2 HalfExtents(const Camera& c, float z) {
  // Perspective grows with depth: 60 degrees at z = 10 gives 10 * tan(30 degrees), about 5.77,
  // while an orthographic view keeps its size whatever `z` is.
  float halfH = c.orthographic ? c.orthographicSize : z * std::tan(c.fieldOfView * 0.5f * kDeg2Rad);
  return {halfH * c.aspect(), halfH};
}

}  // namespace

Camera* Camera::main() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  GameObject* holder = engine->FindWithTag("MainCamera", [](GameObject* o) {
    auto* cam = o->GetComponent<Camera>();
    return cam && cam->IsActiveAndEnabled();
  });
  return holder ? holder->GetComponent<Camera>() : nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  Engine* engine = Engine::Current();
  if (!engine) return {};
  std::vector<Camera*> out;
  for (Camera* c : engine->FindObjectsOfType<Camera>())
    if (c->IsActiveAndEnabled()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

Rect Camera::pixelRect() const {
  const Application& app = GetEngine().App();
  float w = static_cast<float>(app.screenWidth), h = static_cast<float>(app.screenHeight);
  float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
  // The corners are clamped, not the size, so a part off the screen is cut away: x = -0.5 with
  // width 1 on an 800 pixel screen gives 0 to 400.
  float x1 = std::clamp(rect.x + rect.width, 0.f, 1.f), y1 = std::clamp(rect.y + rect.height, 0.f, 1.f);
  return {x0 * w, y0 * h, (x1 - x0) * w, (y1 - y0) * h};
}

int Camera::pixelWidth() const { return static_cast<int>(pixelRect().width); }
int Camera::pixelHeight() const { return static_cast<int>(pixelRect().height); }

float Camera::aspect() const {
  if (aspect_ > 0) return aspect_;
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.f;
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    return glm::ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return glm::perspective(fieldOfView * kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform& t = GetTransform();
  // The transform's scale is left out, so camera-space z stays a distance in world units;
  // ViewportToWorldPoint leaves it out too, which keeps the two directions inverse.
  Matrix4x4 world = glm::translate(Matrix4x4(1.f), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::inverse(world);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  Vector3 local = Vector3(worldToCameraMatrix() * Vector4(world, 1.f));
  Vector2 half = HalfExtents(*this, local.z);
  // Half extents are zero for a perspective point level with the camera (z = 0); the centre is
  // returned instead of dividing by zero.
  if (half.x == 0 || half.y == 0) return {0.5f, 0.5f, local.z};
  return {0.5f + 0.5f * local.x / half.x, 0.5f + 0.5f * local.y / half.y, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
  Vector2 half = HalfExtents(*this, v.z);
  Vector3 local{(v.x - 0.5f) * 2.f * half.x, (v.y - 0.5f) * 2.f * half.y, v.z};
  const Transform& t = GetTransform();
  return t.Position() + t.Rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
  Rect r = pixelRect();
  return {r.width > 0 ? (s.x - r.x) / r.width : 0.f, r.height > 0 ? (s.y - r.y) / r.height : 0.f, s.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
  Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
  Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
  if (orthographic) return {nearPoint, glm::normalize(GetTransform().Forward())};
  Vector3 dir = nearPoint - GetTransform().Position();
  float len = glm::length(dir);
  // With a near plane of 0 the near point is the camera's own position and gives no direction, so
  // the forward axis stands in.
  return {nearPoint, len > 0 ? dir / len : glm::normalize(GetTransform().Forward())};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::Render() {
  ++renderCount_;
  RenderTexture* target = targetTexture.get();
  if (!target) return;
  if (!target->IsCreated()) target->Create();
  if (clearFlags == CameraClearFlags::SolidColor || clearFlags == CameraClearFlags::Skybox)
    target->Fill(backgroundColor);
  target->renderedBy.push_back(InstanceId());
}

}  // namespace engine
