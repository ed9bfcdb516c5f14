#pragma once

#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/Selectable.h"
#include "engine/canvas/UIEvent.h"
#include "engine/core/Component.h"

namespace engine {

class RectTransform;

// A bar showing a scroll position: `value` 0..1 places the handle, `size` 0..1 is the handle's share of
// the bar. Setting the value by script notifies `onValueChanged` when it changes.
class Scrollbar : public Selectable {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  UIEvent<float> onValueChanged;
  Direction direction = Direction::LeftToRight;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float size() const { return size_; }
  void SetSize(float s);
  RectTransform* handleRect() const;
  void SetHandleRect(RectTransform* r);

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  float value_ = 0;
  float size_ = 0.2f;
  Ref<RectTransform> handle_;
};

// A viewport whose content is dragged with the pointer. Positions are the content's anchored position in
// the view's local units; velocity is in those units per second. After a drag the content keeps moving
// with inertia and, when `Elastic`, springs back inside the view over `elasticity` seconds. Normalized
// positions go 0..1 over the scrollable range: horizontal 0 = left end, vertical 1 = top end. Every change
// of the content or view rectangles or position notifies `onValueChanged` in the late step.
class ScrollRect : public Component,
                   public InitializePotentialDragHandler,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;  // share of the velocity left after one second
  UIEvent<Vector2> onValueChanged;

  RectTransform* content() const;
  void SetContent(RectTransform* r);
  // The view rectangle; the scroll rect's own when none is set.
  RectTransform* viewport() const;
  void SetViewport(RectTransform* r);
  Scrollbar* horizontalScrollbar() const;
  void SetHorizontalScrollbar(Scrollbar* s);
  Scrollbar* verticalScrollbar() const;
  void SetVerticalScrollbar(Scrollbar* s);

  Vector2 velocity() const { return velocity_; }
  void SetVelocity(const Vector2& v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2(0.f); }
  bool IsDragging() const { return dragging_; }

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(const Vector2& v);
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

 protected:
  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Box {
    Vector2 min{0.f}, max{0.f};
    Vector2 Size() const { return max - min; }
    bool operator==(const Box&) const = default;
  };
  RectTransform* ViewRect() const;
  void UpdateBounds();
  Box ViewBounds() const;
  // The content's rectangle in the view's local space.
  Box ContentBounds(const Box& viewBox) const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float v, int axis);
  // How far the content must move to be back inside the view, after moving it by `delta`.
  Vector2 CalculateOffset(const Vector2& delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  void UpdateScrollbars();
  void UpdatePrevData();
  void Listen(Scrollbar* bar, int axis, int& listener);

  Ref<RectTransform> content_, viewport_;
  Ref<Scrollbar> hBar_, vBar_;
  int hListener_ = 0, vListener_ = 0;
  Box view_, bounds_, prevView_, prevBounds_;
  Vector2 velocity_{0.f};
  Vector2 prevPosition_{0.f};
  Vector2 pointerStart_{0.f};
  Vector2 contentStart_{0.f};
  bool dragging_ = false;
  bool hasPrev_ = false;
};

}  // namespace engine
