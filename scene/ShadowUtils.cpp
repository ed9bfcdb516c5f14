/*
 * Turns a world box into an orthographic view that just encloses it. The camera's rotation is
 * taken as given; position, size and depth range follow from the box corners in camera space.
 */
#include "scene/ShadowUtils.h"

#include "engine/core/GameObject.h"
#include "engine/world/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::array<engine::Vector3, 8> ShadowUtils::ConvertPoint(const engine::Bounds& box, const engine::Camera& camera) {
  engine::Vector3 lo = box.Min(), hi = box.Max();
  const engine::Transform& t = camera.GetTransform();
  std::array<engine::Vector3, 8> out;
  int i = 0;
  for (float x : {hi.x, lo.x}) {
    out[i++] = t.InverseTransformPoint({x, hi.y, hi.z});
    out[i++] = t.InverseTransformPoint({x, lo.y, hi.z});
    out[i++] = t.InverseTransformPoint({x, lo.y, lo.z});
    out[i++] = t.InverseTransformPoint({x, hi.y, lo.z});
  }
  return out;
}

void ShadowUtils::SetLightCamera(const engine::Bounds& box, engine::Camera& camera) {
  engine::Transform& t = camera.GetTransform();
  // Must come before ConvertPoint: seen from the centre the corners lie symmetrically, so the
  // largest absolute x and y are the half width and half height.
  t.SetPosition(box.center);
  float w = 0, h = 0;
  float zmin = std::numeric_limits<float>::infinity(), zmax = -std::numeric_limits<float>::infinity();
  for (const engine::Vector3& c : ConvertPoint(box, camera)) {
    w = std::max(w, std::fabs(c.x));
    h = std::max(h, std::fabs(c.y));
    zmin = std::min(zmin, c.z);
    zmax = std::max(zmax, c.z);
  }
  float depth = zmax;
  // Corners at z -2 to 2 move the camera back by 2 and give a depth of 4, so the near plane at 0
  // touches the box.
  if (zmin < 0) {
    t.SetPosition(t.Position() - t.Forward() * std::fabs(zmin));
    depth = zmax - zmin;
  }
  camera.orthographic = true;
  // A flat box (no height) has no aspect of its own: a square view.
  camera.SetAspect(h > 0 ? w / h : 1.f);
  camera.orthographicSize = h > 0 ? h : 1.f;
  camera.nearClipPlane = 0;
  camera.farClipPlane = std::fabs(depth) > 0 ? std::fabs(depth) : 0.1f;
}
