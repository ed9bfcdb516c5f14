/*
 * Boxes the mask's four world corners in the root canvas's space, so a rotated mask yields its
 * enclosing axis-aligned rectangle.
 */
#include "engine/canvas/RectMask2D.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

Rect RectMask2D::canvasRect() const {
  auto* rect = GetGameObject().GetComponent<RectTransform>();
  if (!rect) return {};
  const Canvas* root = nullptr;
  // The walk goes on to the top, so the outermost enabled canvas decides the root.
  for (GameObject* o = &GetGameObject(); o; o = o->Parent())
    if (auto* c = o->GetComponent<Canvas>(); c && c->Enabled()) root = c->rootCanvas();
  if (!root) return rect->rect();
  const Transform& canvas = root->GetTransform();
  Vector2 lo(1e30f), hi(-1e30f);
  for (const Vector3& corner : rect->GetWorldCorners()) {
    Vector3 p = canvas.InverseTransformPoint(corner);
    lo = glm::min(lo, Vector2(p.x, p.y));
    hi = glm::max(hi, Vector2(p.x, p.y));
  }
  return Rect::MinMax(lo, hi);
}

}  // namespace engine
