/*
 * Puts a popup beside a reference element by trying pairs of anchor points in a fixed order of
 * preference. AdaptScreen gets the visible area from LocalRect, and AnchorTo takes the first pair
 * in SortList whose popup box passes that entry's test on one axis, then shifts the box by
 * whatever overflow is left on the other. When no pair passes, the popup stays where it was.
 */
#include "ui/UIScreenAdapter.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cmath>

using namespace engine;

void UIScreenAdapter::AdaptScreen(GameObject* referObj) {
  if (!referObj) return;
  Rect area = LocalRect();
  AnchorTo(referObj->GetTransform(), area);
}

Rect UIScreenAdapter::LocalRect() {
  // The all-zero rectangle means not computed yet. The failing paths below leave it so, and the
  // next call tries again.
  if (!(rect == Rect{})) return rect;
  CanvasScaler* scaler = nullptr;
  for (GameObject* o = &GetGameObject(); o && !scaler; o = o->Parent())
    if (auto* s = o->GetComponent<CanvasScaler>(); s && s->IsActiveAndEnabled()) scaler = s;
  if (!scaler) return rect;
  // AnchorTo measures both boxes in this object's space, so root_ has to be set before it runs.
  root_ = &scaler->GetGameObject();
  const Application& app = GetEngine().App();
  int w = app.screenWidth, h = app.screenHeight;
  if (w <= 0 || h <= 0) return rect;
  // Canvas units per pixel: a reference width of 1280 on a 2560 × 1440 screen gives k = 0.5 and
  // the area (−640, −360, 1280, 720).
  float k = scaler->matchWidthOrHeight == 1.f ? scaler->referenceResolution.y / static_cast<float>(h)
                                              : scaler->referenceResolution.x / static_cast<float>(w);
  rect = {static_cast<float>(-(w / 2)) * k, static_cast<float>(-(h / 2)) * k, static_cast<float>(w) * k,
          static_cast<float>(h) * k};
  return rect;
}

const std::vector<UIScreenAdapter::AnchorData>& UIScreenAdapter::SortList() {
  if (!_sortList.empty()) return _sortList;
  using T = UIAnchorType;
  const std::vector<T> toRight{T::TopLeft, T::Left, T::BottomLeft};
  const std::vector<T> toLeft{T::TopRight, T::Right, T::BottomRight};
  _sortList = {
      {T::TopRight, toRight, AdaptAxisX},
      {T::Right, toRight, AdaptAxisX},
      {T::BottomRight, toRight, AdaptAxisX},
      {T::TopLeft, toLeft, AdaptAxisX},
      {T::Left, toLeft, AdaptAxisX},
      {T::BottomLeft, toLeft, AdaptAxisX},
      {T::Top, {T::Bottom, T::BottomLeft, T::BottomRight}, AdaptAxisY},
      {T::Bottom, {T::Top, T::TopLeft, T::TopRight}, AdaptAxisY},
  };
  return _sortList;
}

Vector2 UIScreenAdapter::GetBoundsOffset(const Bounds& b, UIAnchorType type) {
  float ex = b.extents.x, ey = b.extents.y;
  switch (type) {
    case UIAnchorType::Bottom:
      return {0, ey};
    case UIAnchorType::BottomLeft:
      return {ex, ey};
    case UIAnchorType::BottomRight:
      return {-ex, ey};
    case UIAnchorType::Left:
      return {ex, 0};
    case UIAnchorType::Right:
      return {-ex, 0};
    case UIAnchorType::Top:
      return {0, -ey};
    case UIAnchorType::TopLeft:
      return {ex, -ey};
    case UIAnchorType::TopRight:
      return {-ex, -ey};
  }
  return {0, 0};
}

Vector2 UIScreenAdapter::GetOverScreenSize(const Rect& area, const Bounds& b) {
  if (area == Rect{}) return {0, 0};
  // The upper edge is taken as size / 2, so the area must be centred on 0, as LocalRect makes it.
  // For low −640 and size 1280, a box at 600 with extent 100 reaches 700 and yields −60. A box too
  // large for the area is aligned to the low edge.
  auto axis = [](float c, float e, float low, float size) {
    if (c - e < low) return std::fabs(c - e - low);
    if (c + e > size / 2) return -std::fabs(c + e - size / 2);
    return 0.f;
  };
  return {axis(b.center.x, b.extents.x, area.x, area.width), axis(b.center.y, b.extents.y, area.y, area.height)};
}

void UIScreenAdapter::AnchorTo(Transform& referTrans, const Rect& area) {
  Transform* rootTrans = root();
  if (!rootTrans) {
    LogError("root is null");
    return;
  }
  Bounds r = RectTransform::CalculateRelativeRectTransformBounds(*rootTrans, referTrans);
  Bounds p = RectTransform::CalculateRelativeRectTransformBounds(*rootTrans, GetTransform());
  Vector2 rCentre(r.center);
  for (const AnchorData& entry : SortList())
    for (UIAnchorType popupPoint : entry.referArray) {
      // Makes the two anchor points coincide. A reference at (0, 0) with extents (50, 20) and a
      // popup with extents (100, 60), paired TopRight to TopLeft, give the centre (150, −40):
      // right of the reference, tops level.
      Vector2 candidate = rCentre - GetBoundsOffset(r, entry.curType) + GetBoundsOffset(p, popupPoint);
      Bounds moved = p;
      moved.center = {candidate.x, candidate.y, 0};
      Vector2 over = GetOverScreenSize(area, moved);
      if (!entry.adapter(over)) continue;
      if (auto* rt = GetGameObject().GetComponent<RectTransform>()) rt->SetAnchoredPosition(candidate + over);
      return;
    }
}
