/*
 * Scrolls a content rectangle inside a view by moving its anchored position, with optional
 * scrollbars. Drag events place the content relative to where the drag began; LateUpdate then
 * springs it back, lets it coast or samples its speed, and updates the bars and raises
 * onValueChanged when something differs from the step before. A bar's own change comes back
 * through SetNormalizedPosition. view_ and bounds_ cache both boxes in the view's local space, so
 * UpdateBounds has to run before CalculateOffset reads them.
 */
#include "engine/canvas/ScrollRect.h"

#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Smoothing.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// How far a drag past the edge moves the content: less and less the further it goes.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  // With a view of 100, dragging 100 past the edge moves the content about 35 and 1000 about 85,
  // approaching the view size.
  return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.f : 1.f);
}

}  // namespace

void Scrollbar::SetSize(float s) {
  size_ = math::Clamp01(s);
  UpdateVisuals();
}
RectTransform* Scrollbar::handleRect() const { return handle_.Get(); }
void Scrollbar::SetHandleRect(RectTransform* r) {
  handle_ = r;
  UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
  float clamped = math::Clamp01(v);
  // Compared after clamping, so pushing further at an end fires nothing. Without notify, an owner
  // can mirror its state on the bar without being called back.
  bool changed = clamped != value_;
  value_ = clamped;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect();
  if (!handle) return;
  int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  // The handle travels over the part of the track it doesn't cover: value 0.5 and size 0.2 give
  // 0.4 to 0.6, and value 1 ends at 1. Reversed directions mirror this.
  float start = value_ * (1 - size_);
  Vector2 lo(0.f), hi(1.f);
  lo[axis] = reversed ? 1 - start - size_ : start;
  hi[axis] = reversed ? 1 - start : start + size_;
  handle->SetAnchorMin(lo);
  handle->SetAnchorMax(hi);
}

void ScrollRect::Awake() { RectTransform::Ensure(GetGameObject()); }

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = Vector2(0.f);
}

RectTransform* ScrollRect::content() const { return content_.Get(); }
void ScrollRect::SetContent(RectTransform* r) { content_ = r; }
RectTransform* ScrollRect::viewport() const { return viewport_.Get(); }
void ScrollRect::SetViewport(RectTransform* r) { viewport_ = r; }
Scrollbar* ScrollRect::horizontalScrollbar() const { return hBar_.Get(); }
Scrollbar* ScrollRect::verticalScrollbar() const { return vBar_.Get(); }

void ScrollRect::Listen(Scrollbar* bar, int axis, int& listener) {
  Ref<Scrollbar>& held = axis == 0 ? hBar_ : vBar_;
  // listener refers to the member kept for this axis, so the old bar is unsubscribed with its own
  // id before the new one overwrites it.
  if (Scrollbar* old = held.Get()) old->onValueChanged.RemoveListener(listener);
  held = bar;
  listener = 0;
  if (bar) {
    // The scroll rect may be gone before the bar: look it up again on every call.
    Ref<ScrollRect> self(this);
    listener = bar->onValueChanged.AddListener([self, axis](float v) {
      if (ScrollRect* s = self.Get()) s->SetNormalizedPosition(v, axis);
    });
  }
}
void ScrollRect::SetHorizontalScrollbar(Scrollbar* s) { Listen(s, 0, hListener_); }
void ScrollRect::SetVerticalScrollbar(Scrollbar* s) { Listen(s, 1, vListener_); }

RectTransform* ScrollRect::ViewRect() const {
  RectTransform* v = viewport();
  return v ? v : GetGameObject().GetComponent<RectTransform>();
}

ScrollRect::Box ScrollRect::ViewBounds() const {
  RectTransform* view = ViewRect();
  Rect r = view ? view->rect() : Rect{};
  return {r.Min(), r.Max()};
}

ScrollRect::Box ScrollRect::ContentBounds(const Box& viewBox) const {
  Box b;
  RectTransform* c = content();
  RectTransform* view = ViewRect();
  if (!c || !view) return b;
  auto corners = c->GetWorldCorners();
  b.min = b.max = Vector2(view->GetTransform().InverseTransformPoint(corners[0]));
  for (const Vector3& w : corners) {
    Vector2 p(view->GetTransform().InverseTransformPoint(w));
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  // Content smaller than the view grows about its pivot, so it has no range to scroll.
  Vector2 excess = viewBox.Size() - b.Size();
  Vector2 pivot = c->pivot();
  for (int a = 0; a < 2; ++a) {
    if (excess[a] <= 0) continue;
    // A view 100 tall with content 60 tall and pivot 1 has an excess of 40: the bottom drops by 40
    // and the top stays.
    b.min[a] -= excess[a] * pivot[a];
    b.max[a] += excess[a] * (1 - pivot[a]);
  }
  return b;
}

void ScrollRect::UpdateBounds() {
  view_ = ViewBounds();
  bounds_ = ContentBounds(view_);
}

float ScrollRect::NormalizedPosition(int axis) const {
  // Reads the rectangles as they are now, not as of the last late step.
  Box view = ViewBounds();
  Box bounds = ContentBounds(view);
  float hidden = bounds.Size()[axis] - view.Size()[axis];
  if (hidden <= 0) return view.min[axis] > bounds.min[axis] ? 1.f : 0.f;
  // With the view at 0..100 and the content at -50..250, 200 is hidden and 50 of it lies before
  // the view's start: 0.25.
  return (view.min[axis] - bounds.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(const Vector2& v) {
  SetNormalizedPosition(v.x, 0);
  SetNormalizedPosition(v.y, 1);
}

void ScrollRect::SetNormalizedPosition(float v, int axis) {
  RectTransform* c = content();
  if (!c) return;
  UpdateBounds();
  float hidden = bounds_.Size()[axis] - view_.Size()[axis];
  float wantedMin = view_.min[axis] - v * hidden;
  Vector3 local = c->GetTransform().LocalPosition();
  float moved = local[axis] + wantedMin - bounds_.min[axis];
  // Tiny differences are ignored, so rounding between bar and content doesn't move it or stop its
  // motion.
  if (std::fabs(moved - local[axis]) > 0.01f) {
    local[axis] = moved;
    c->GetTransform().SetLocalPosition(local);
    velocity_[axis] = 0;
    UpdateBounds();
  }
}

Vector2 ScrollRect::CalculateOffset(const Vector2& delta) const {
  Vector2 offset(0.f);
  if (movementType == MovementType::Unrestricted) return offset;
  // Finds the move that closes a gap between content and view once delta is applied: view 0..100,
  // content 0..300 and delta 30 give -30.
  Vector2 min = bounds_.min + delta, max = bounds_.max + delta;
  if (horizontal) {
    if (min.x > view_.min.x) offset.x = view_.min.x - min.x;
    else if (max.x < view_.max.x) offset.x = view_.max.x - max.x;
  }
  if (vertical) {
    if (max.y < view_.max.y) offset.y = view_.max.y - max.y;
    else if (min.y > view_.min.y) offset.y = view_.min.y - min.y;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content();
  Vector2 now = c->anchoredPosition();
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  if (position == now) return;
  c->SetAnchoredPosition(position);
  UpdateBounds();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  velocity_ = Vector2(0.f);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  RectTransform* view = ViewRect();
  if (data.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !content() || !view) return;
  UpdateBounds();
  // A ray that misses the plane leaves the output untouched, so it starts from zero rather than
  // from the last drag.
  pointerStart_ = Vector2(0.f);
  RectTransform::ScreenPointToLocalPointInRectangle(*view, data.position, data.pressEventCamera, pointerStart_);
  contentStart_ = content()->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  RectTransform* view = ViewRect();
  if (!dragging_ || data.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled() || !content() || !view)
    return;
  Vector2 local;
  if (!RectTransform::ScreenPointToLocalPointInRectangle(*view, data.position, data.pressEventCamera, local)) return;
  UpdateBounds();
  // Worked out from the drag's start, not from the last event, so the rubber effect doesn't build
  // on itself.
  Vector2 position = contentStart_ + (local - pointerStart_);
  Vector2 offset = CalculateOffset(position - content()->anchoredPosition());
  // First back to the edge, then for elastic movement past it again by a damped amount: 30 beyond
  // a view of 100 ends up about 14 beyond. Clamped movement stops at the edge.
  position += offset;
  if (movementType == MovementType::Elastic)
    for (int a = 0; a < 2; ++a)
      if (offset[a] != 0) position[a] -= RubberDelta(offset[a], view_.Size()[a]);
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  if (data.button != PointerEventData::InputButton::Left) return;
  dragging_ = false;
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content();
  if (!c) return;
  UpdateBounds();
  float dt = static_cast<float>(GetEngine().Time().unscaledDeltaTime);
  Vector2 offset = CalculateOffset(Vector2(0.f));
  if (dt > 0) {
    if (!dragging_ && (offset != Vector2(0.f) || velocity_ != Vector2(0.f))) {
      Vector2 position = c->anchoredPosition();
      for (int a = 0; a < 2; ++a) {
        if (movementType == MovementType::Elastic && offset[a] != 0) {
          float speed = velocity_[a];
          position[a] = math::SmoothDamp(position[a], position[a] + offset[a], speed, elasticity, dt);
          velocity_[a] = std::fabs(speed) < 1 ? 0.f : speed;
        } else if (inertia) {
          // The rate is the share of speed left after one second, whatever the frame rate: 0.25
          // leaves half after half a second.
          velocity_[a] *= std::pow(decelerationRate, dt);
          if (std::fabs(velocity_[a]) < 1) velocity_[a] = 0;
          position[a] += velocity_[a] * dt;
        } else {
          velocity_[a] = 0;
        }
      }
      if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
      SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
      Vector2 fresh = (c->anchoredPosition() - prevPosition_) / dt;
      // Moves part of the way to the latest speed, a fifth at 0.02 seconds, so one uneven frame
      // doesn't decide how the content coasts on release.
      velocity_ = velocity_ + (fresh - velocity_) * std::min(1.f, dt * 10);
    }
  }
  if (!hasPrev_ || view_ != prevView_ || bounds_ != prevBounds_ || c->anchoredPosition() != prevPosition_) {
    UpdateScrollbars();
    onValueChanged.Invoke(normalizedPosition());
    // Stored after the event, so a move that a listener makes through SetNormalizedPosition counts
    // as seen and doesn't fire again next step.
    UpdatePrevData();
  }
}

void ScrollRect::UpdateScrollbars() {
  Scrollbar* bars[2] = {horizontalScrollbar(), verticalScrollbar()};
  for (int a = 0; a < 2; ++a) {
    Scrollbar* bar = bars[a];
    if (!bar) continue;
    float contentSize = bounds_.Size()[a];
    // The visible share of the content, a quarter for view 100 and content 400; empty content
    // fills the bar.
    bar->SetSize(contentSize > 0 ? view_.Size()[a] / contentSize : 1.f);
    // In overscroll the position leaves 0..1; the bar shows the nearest end.
    bar->SetValueWithoutNotify(NormalizedPosition(a));
  }
}

void ScrollRect::UpdatePrevData() {
  prevPosition_ = content()->anchoredPosition();
  prevView_ = view_;
  prevBounds_ = bounds_;
  hasPrev_ = true;
}

}  // namespace engine
