/*
 * Manages a renderer's first material slot, cloning a shared material when a private one is asked
 * for, and derives the world box from the local one.
 */
#include "engine/world/Renderer.h"

#include "engine/core/GameObject.h"

namespace engine {

void Renderer::SetMaterial(MaterialPtr m) {
  if (materials.empty()) materials.push_back(std::move(m));
  else materials.front() = std::move(m);
}

Material* Renderer::OwnMaterial() {
  if (materials.empty() || !materials.front()) return nullptr;
  if (materials.front().use_count() > 1) materials.front() = std::make_shared<Material>(*materials.front());
  return materials.front().get();
}

Bounds Renderer::bounds() const {
  const Transform& t = GetTransform();
  Vector3 lo = localBounds.Min(), hi = localBounds.Max();
  Bounds out{t.TransformPoint(lo), Vector3(0.f)};
  // The bits of i pick a corner: 5 takes hi.x, lo.y, hi.z. A rotation can make any corner the
  // extreme.
  for (int i = 1; i < 8; ++i)
    out.Encapsulate(t.TransformPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
  return out;
}

}  // namespace engine
