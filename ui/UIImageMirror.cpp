/*
 * Builds a mirrored picture by changing the mesh of a simple image. ModifyMesh first squeezes the
 * existing vertices into one half or quarter of the rectangle, then appends reflected vertices and
 * the triangles that join them. SetNativeSize is the matching size step, and uses the same
 * _direction to decide which sides are doubled.
 */
#include "ui/UIImageMirror.h"

#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"

namespace {

// A copy of vertex `s` reflected on `axis` about the rectangle's centre (`c` is twice the centre).
engine::UIVertex Mirror(const engine::VertexHelper& vh, int s, int axis, const engine::Vector2& c) {
  engine::UIVertex v;
  vh.PopulateUIVertex(v, s);
  // Only the position changes; the texture coordinates stay those of the source vertex, which is
  // what makes the picture appear reversed.
  v.position[axis] = c[axis] - v.position[axis];
  return v;
}

}  // namespace

engine::RectTransform* UIImageMirror::RectTrans() {
  if (!_rectTrans) _rectTrans = GetGameObject().GetComponent<engine::RectTransform>();
  return _rectTrans.Get();
}

void UIImageMirror::SetNativeSize() {
  auto* image = GetGameObject().GetComponent<engine::Image>();
  engine::RectTransform* rt = RectTrans();
  if (!image || !image->overrideSprite() || !rt) return;
  const engine::Rect& r = image->overrideSprite()->rect;
  float w = r.width / image->pixelsPerUnit(), h = r.height / image->pixelsPerUnit();
  // With both anchors at one point, the size delta is the actual size: a 64 by 32 sprite at one
  // pixel per unit becomes 128 by 32 for Horizontal.
  rt->SetAnchorMax(rt->anchorMin());
  switch (_direction) {
    case MirrorDir::Horizontal:
      rt->SetSizeDelta({2 * w, h});
      break;
    case MirrorDir::Vertical:
      rt->SetSizeDelta({w, 2 * h});
      break;
    case MirrorDir::Quater:
      rt->SetSizeDelta({2 * w, 2 * h});
      break;
  }
}

void UIImageMirror::ModifyMesh(engine::VertexHelper& vh) {
  if (!IsActiveAndEnabled()) return;
  auto* image = GetGameObject().GetComponent<engine::Image>();
  if (!image || image->type != engine::Image::Type::Simple || vh.currentVertCount() < 4) return;
  engine::Rect r = image->GetPixelAdjustedRect();
  bool x = _direction != MirrorDir::Vertical, y = _direction != MirrorDir::Horizontal;
  for (int i = 0; i < vh.currentVertCount(); ++i) {
    engine::UIVertex v;
    vh.PopulateUIVertex(v, i);
    // Halves the distance to the left edge: with r.x = −50 and width 100, x = 50 moves to 0 while
    // −50 stays.
    if (x) v.position.x = (v.position.x + r.x) * 0.5f;
    if (y) v.position.y = (v.position.y + r.y) * 0.5f;
    vh.SetUIVertex(v, i);
  }
  engine::Vector2 c = 2.f * r.Center();
  // Vertices 0..3: bottom-left, top-left, top-right, bottom-right.
  if (_direction == MirrorDir::Vertical) {
    vh.AddVert(Mirror(vh, 0, AxisY, c));
    vh.AddVert(Mirror(vh, 3, AxisY, c));
    vh.AddTriangle(2, 1, 4);
    vh.AddTriangle(2, 4, 5);
    return;
  }
  vh.AddVert(Mirror(vh, 0, AxisX, c));
  vh.AddVert(Mirror(vh, 1, AxisX, c));
  vh.AddTriangle(2, 4, 3);
  vh.AddTriangle(2, 5, 4);
  if (_direction != MirrorDir::Quater) return;
  // Vertices 4 and 5 are now the right-hand bottom and top of the lower half. Reflecting 0, 3 and
  // 4 upwards adds 6, 7 and 8 as the top row, so 4 must be added before this.
  vh.AddVert(Mirror(vh, 0, AxisY, c));
  vh.AddVert(Mirror(vh, 3, AxisY, c));
  vh.AddVert(Mirror(vh, 4, AxisY, c));
  vh.AddTriangle(7, 1, 6);
  vh.AddTriangle(7, 2, 1);
  vh.AddTriangle(7, 5, 2);
  vh.AddTriangle(7, 8, 5);
}
