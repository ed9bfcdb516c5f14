#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

#include <array>

namespace engine {

class Camera;
class GameObject;

// The UI rectangle of a scene object. It drives the object's Transform: the local position's x and y are the
// pivot's place in the parent's rectangle, so the anchored position is always derived from the Transform and
// editing either one moves both. Sizes and positions are in the parent's local units (canvas units under a
// canvas). A parent without a RectTransform counts as a zero-size rectangle at its origin.
// Children follow their anchors whenever the parent's rectangle changes, a new parent included. Inactive
// children are skipped and catch up when they are activated (until then their Transform keeps the place it
// had; their anchored position and rectangle are already the new ones). A child that then lies wholly off
// the screen (outside its screen-space root canvas's rectangle) is laid out on read instead: its layout, and
// with it that of everything below it, is put off until a position or matrix of it or below it is read or
// written (see Transform), it goes out of play, or it is seen again after another change of its parent.
class RectTransform : public Component, private DeferredLayout {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  ~RectTransform() override;

  // The RectTransform of `object`, added when it has none.
  static RectTransform* Ensure(GameObject& object);

  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 sizeDelta() const { return sizeDelta_; }
  Vector2 anchoredPosition() const;
  Vector3 anchoredPosition3D() const;
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  // Changing anchors, pivot or size keeps the anchored position; children follow their anchors.
  void SetAnchorMin(const Vector2& v);
  void SetAnchorMax(const Vector2& v);
  void SetPivot(const Vector2& v);
  void SetSizeDelta(const Vector2& v);
  void SetAnchoredPosition(const Vector2& v);
  void SetAnchoredPosition3D(const Vector3& v);
  void SetOffsetMin(const Vector2& v);
  void SetOffsetMax(const Vector2& v);
  // Sets the size along `axis` whatever the anchors are, keeping the anchored position.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  // The rectangle in this object's local space, relative to the pivot (always the current one: it is derived
  // from the parents' rectangles, never stored).
  Rect rect() const;
  // True while its layout is put off (it lies off the screen).
  bool LayoutDeferred() const { return GetTransform().LayoutDeferred(); }
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetWorldCorners() const;
  std::array<Vector3, 4> GetLocalCorners() const;
  // The parent's RectTransform, or null.
  RectTransform* ParentRect() const;

  // Bounds, in `root`'s local space, of every RectTransform's corners in `child`'s hierarchy (inactive ones
  // included); zero bounds at the origin when there is none.
  static Bounds CalculateRelativeRectTransformBounds(const Transform& root, const Transform& child);
  // The screen point on `rect`'s plane, in `rect`'s local space, seen through `cam` (null: an overlay canvas,
  // where screen pixels are world units). False when the ray misses the plane.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screen, const Camera* cam,
                                                 Vector2& local);
  // The screen point on `rect`'s plane, in world space; false when the ray misses the plane.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screen, const Camera* cam,
                                                 Vector3& world);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screen, const Camera* cam);
  // Where a world point shows on the screen through `cam` (null: the point itself).
  static Vector2 WorldToScreenPoint(const Camera* cam, const Vector3& world);

 protected:
  void Awake() override;
  void OnEnable() override;
  // A rectangle that goes out of play with its layout put off is laid out first, as it would have been.
  void OnDisable() override;
  void OnTransformParentChanged() override;

 private:
  Rect RectIn(const Rect& parent) const;
  Vector2 AnchorReference(const Rect& parent) const;
  Rect ParentRectValue() const;
  void Place(const Vector2& anchored, const Rect& oldRect);
  // Sets one of the shape fields, keeping the anchored position.
  void Reshape(Vector2& field, const Vector2& v);
  // Moves the Transform to where the anchors put it in the parent's rectangle `parent`, and the children
  // after it when this rectangle changed. Nothing for an inactive object unless `evenInactive`.
  void FollowParent(const Rect& parent, bool evenInactive = false);
  // The children follow `newRect`; those that would then lie off the screen have their layout put off.
  void ResizeChildren(const Rect& newRect);
  // Whether this rectangle, moved to where `parent` (the parent's new rectangle) puts it, reaches `screen`;
  // `parentToRoot` maps the parent's space into the screen's (the root canvas's).
  bool ReachesScreen(const Rect& parent, const Matrix4x4& parentToRoot, const Rect& screen) const;
  void LayOutDeferred() override { FollowParent(ParentRectValue(), true); }

  Vector2 anchorMin_{0.5f};
  Vector2 anchorMax_{0.5f};
  Vector2 pivot_{0.5f};
  Vector2 sizeDelta_{100.f};
  Rect laidOutIn_{};  // the parent rectangle the Transform's position was placed in
};

}  // namespace engine
