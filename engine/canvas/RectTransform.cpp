/*
 * Turns anchors, pivot and size into a local rectangle and a Transform position, and carries
 * changes down to the children. The thread through it is laidOutIn_, the parent rectangle the
 * position was placed in: it lets the anchored position be read back from the Transform, and a new
 * parent rectangle be applied as a shift. Setters go through Place and parent changes through
 * FollowParent; when the rectangle differs, both end in ResizeChildren, which recurses or puts off
 * children beyond the screen.
 */
#include "engine/canvas/RectTransform.h"

#include "engine/canvas/Canvas.h"
#include "engine/core/GameObject.h"
#include "engine/world/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <limits>

namespace engine {

RectTransform::~RectTransform() {
  if (GetTransform().LayoutDeferred()) GetTransform().DeferLayout(nullptr);
}

RectTransform* RectTransform::Ensure(GameObject& object) {
  if (auto* rt = object.GetComponent<RectTransform>()) return rt;
  return object.AddComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
  GameObject* parent = GetGameObject().Parent();
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRectValue() const {
  RectTransform* parent = ParentRect();
  return parent ? parent->rect() : Rect{};
}

Rect RectTransform::RectIn(const Rect& parent) const {
  // A 200 wide parent, anchors 0 and 1 and a size delta of -20 give a width of 180; with pivot 0.5
  // the rectangle then starts at x = -90.
  Vector2 size = (anchorMax_ - anchorMin_) * parent.Size() + sizeDelta_;
  Vector2 min = -pivot_ * size;
  return {min.x, min.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const {
  // The pivot picks a point between the anchors: with anchors 0.25 and 0.75, pivot 0 and a parent
  // from -100 to 100, the reference is x = -50.
  Vector2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parent.Min() + anchor * parent.Size();
}

Rect RectTransform::rect() const { return RectIn(ParentRectValue()); }

Vector2 RectTransform::anchoredPosition() const {
  // Reading the position first matters: it runs a put-off layout, which also updates the
  // laidOutIn_ used on the next line.
  Vector3 p = GetTransform().LocalPosition();
  return Vector2(p.x, p.y) - AnchorReference(laidOutIn_);
}

Vector3 RectTransform::anchoredPosition3D() const {
  Vector2 a = anchoredPosition();
  return {a.x, a.y, GetTransform().LocalPosition().z};
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vector2(1.f) - pivot_); }

void RectTransform::Awake() {
  laidOutIn_ = ParentRectValue();
  // Children placed while this object had no rectangle now have one to follow.
  ResizeChildren(rect());
}

void RectTransform::OnEnable() { FollowParent(ParentRectValue()); }

void RectTransform::OnDisable() {
  if (!GetTransform().LayoutDeferred()) return;
  // An object being destroyed only drops the pending layout; otherwise evenInactive is needed, or
  // an object that no longer counts as active would be skipped.
  if (GetGameObject().IsDestroying()) GetTransform().DeferLayout(nullptr);
  else FollowParent(ParentRectValue(), true);
}

void RectTransform::OnTransformParentChanged() {
  // The Transform stays where the re-parenting put it (it was read, so laid out, before); the children
  // follow the new rectangle.
  GetTransform().DeferLayout(nullptr);
  laidOutIn_ = ParentRectValue();
  ResizeChildren(rect());
}

void RectTransform::Place(const Vector2& anchored, const Rect& oldRect) {
  // A put-off layout must run before laidOutIn_ is replaced; afterwards FollowParent would find
  // the rectangles equal and return without updating the children.
  GetTransform().Settle();
  laidOutIn_ = ParentRectValue();
  Vector2 p = AnchorReference(laidOutIn_) + anchored;
  Transform& t = GetTransform();
  t.SetLocalPosition({p.x, p.y, t.LocalPosition().z});
  Rect now = RectIn(laidOutIn_);
  // oldRect comes from before the caller's change. A pure move leaves it equal, and children,
  // placed relative to this object, need nothing.
  if (oldRect == now) return;
  GetGameObject().MarkChanged();
  ResizeChildren(now);
}

namespace {

// Where the children of a rectangle meet the screen: the rectangle of its screen-space root canvas, and a
// matrix from the rectangle's space into that canvas's; `cull` is false off such a canvas.
struct ScreenArea {
  bool cull = false;
  Rect screen;
  Matrix4x4 toRoot{1.f};
};

ScreenArea ScreenAreaOf(const GameObject& parent) {
  ScreenArea area;
  const Canvas* root = nullptr;
  Matrix4x4 m(1.f);
  for (const GameObject* o = &parent; o; o = o->Parent()) {
    if (auto* c = o->GetComponent<Canvas>(); c && c->Enabled()) {
      root = c;
      // m leaves out this object's own matrix, so it leads into the canvas's local space. Enabled
      // canvases higher up overwrite the result, and the outermost wins.
      area.toRoot = m;
    }
    m = o->GetTransform().LocalMatrix() * m;
  }
  if (!root || root->renderMode == RenderMode::WorldSpace) return area;
  // Read from the object: a canvas being woken has no rectangle of its own yet.
  const auto* screen = root->GetGameObject().GetComponent<RectTransform>();
  if (!screen) return area;
  area.cull = true;
  area.screen = screen->rect();
  return area;
}

}  // namespace

void RectTransform::ResizeChildren(const Rect& newRect) {
  ScreenArea area;
  bool areaKnown = false;
  for (GameObject* child : GetGameObject().Children()) {
    auto* rt = child->GetComponent<RectTransform>();
    if (!rt) continue;
    // Only an active child that has to move gets the screen test. Otherwise FollowParent drops any
    // pending layout and returns; if the parent is back at laidOutIn_, nothing is owed.
    if (rt->laidOutIn_ != newRect && child->ActiveInHierarchy()) {
      if (!areaKnown) {
        area = ScreenAreaOf(GetGameObject());
        areaKnown = true;
      }
      if (area.cull && !rt->ReachesScreen(newRect, area.toRoot, area.screen)) {
        rt->GetTransform().DeferLayout(rt);
        continue;
      }
    }
    rt->FollowParent(newRect);
  }
}

bool RectTransform::ReachesScreen(const Rect& parent, const Matrix4x4& parentToRoot, const Rect& screen) const {
  const Transform& t = GetTransform();
  // Predicts the new place without touching the Transform, since reading LocalPosition would
  // trigger the very layout being avoided.
  Vector2 shift = AnchorReference(parent) - AnchorReference(laidOutIn_);
  Vector3 p = t.PlacedLocalPosition() + Vector3(shift, 0.f);
  Matrix4x4 m = parentToRoot * glm::translate(Matrix4x4(1.f), p) * glm::mat4_cast(t.LocalRotation());
  m = glm::scale(m, t.LocalScale());
  Rect r = RectIn(parent);
  Vector2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
  for (Vector2 c : {r.Min(), Vector2(r.x, r.y + r.height), r.Max(), Vector2(r.x + r.width, r.y)}) {
    Vector2 q(m * Vector4(c, 0.f, 1.f));
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  // Compares the box around the corners, touching edges included, so a rotated rectangle can count
  // as reaching the screen without overlapping it; that merely lays it out early.
  return hi.x >= screen.x && lo.x <= screen.x + screen.width && hi.y >= screen.y && lo.y <= screen.y + screen.height;
}

void RectTransform::FollowParent(const Rect& parent, bool evenInactive) {
  // Cleared first, because the position read below would otherwise run the pending layout and
  // re-enter this method.
  GetTransform().DeferLayout(nullptr);
  if (parent == laidOutIn_ || (!evenInactive && !GetGameObject().ActiveInHierarchy())) return;
  Rect oldRect = RectIn(laidOutIn_);
  // When the parent grows from -100..100 to -150..150, a child anchored at 1 has its reference
  // move from 100 to 150 and shifts by 50.
  Vector2 shift = AnchorReference(parent) - AnchorReference(laidOutIn_);
  laidOutIn_ = parent;
  Transform& t = GetTransform();
  Vector3 p = t.LocalPosition();
  t.SetLocalPosition({p.x + shift.x, p.y + shift.y, p.z});
  Rect now = RectIn(parent);
  if (oldRect == now) return;
  GetGameObject().MarkChanged();
  ResizeChildren(now);
}

void RectTransform::Reshape(Vector2& field, const Vector2& v) {
  if (field == v) return;
  // Both values derive from the shape fields, so they are taken before the field is written.
  Vector2 a = anchoredPosition();
  Rect old = rect();
  field = v;
  GetTransform().hasChanged = true;
  Place(a, old);
}

void RectTransform::SetAnchorMin(const Vector2& v) { Reshape(anchorMin_, v); }
void RectTransform::SetAnchorMax(const Vector2& v) { Reshape(anchorMax_, v); }
void RectTransform::SetPivot(const Vector2& v) { Reshape(pivot_, v); }
void RectTransform::SetSizeDelta(const Vector2& v) { Reshape(sizeDelta_, v); }

void RectTransform::SetAnchoredPosition(const Vector2& v) { Place(v, rect()); }

void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
  Place({v.x, v.y}, rect());
  Transform& t = GetTransform();
  Vector3 p = t.LocalPosition();
  t.SetLocalPosition({p.x, p.y, v.z});
}

void RectTransform::SetOffsetMin(const Vector2& v) {
  Vector2 shift = v - offsetMin();
  // Keeps offsetMax fixed: with pivot 0.5, raising offsetMin by 10 takes 10 off the size delta and
  // moves the anchored position by 5.
  Vector2 a = anchoredPosition() + shift * (Vector2(1.f) - pivot_);
  Rect old = rect();
  sizeDelta_ -= shift;
  Place(a, old);
}

void RectTransform::SetOffsetMax(const Vector2& v) {
  Vector2 shift = v - offsetMax();
  Vector2 a = anchoredPosition() + shift * pivot_;
  Rect old = rect();
  sizeDelta_ += shift;
  Place(a, old);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  Vector2 s = sizeDelta_;
  // Takes off what the anchors already contribute: size 150 in a 200 wide parent with anchors 0
  // and 1 gives a size delta of -50.
  s[i] = size - ParentRectValue().Size()[i] * (anchorMax_[i] - anchorMin_[i]);
  SetSizeDelta(s);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
  Rect r = rect();
  return {Vector3(r.x, r.y, 0), Vector3(r.x, r.y + r.height, 0), Vector3(r.x + r.width, r.y + r.height, 0),
          Vector3(r.x + r.width, r.y, 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  auto corners = GetLocalCorners();
  Matrix4x4 m = GetTransform().LocalToWorld();
  for (auto& c : corners) c = Vector3(m * Vector4(c, 1.f));
  return corners;
}

Bounds RectTransform::CalculateRelativeRectTransformBounds(const Transform& root, const Transform& child) {
  auto rects = child.Owner().GetComponentsInChildren<RectTransform>(true);
  if (rects.empty()) return {};
  Vector3 min(std::numeric_limits<float>::max()), max(std::numeric_limits<float>::lowest());
  Matrix4x4 toRoot = root.WorldToLocal();
  for (RectTransform* rt : rects)
    for (const Vector3& c : rt->GetWorldCorners()) {
      Vector3 p = Vector3(toRoot * Vector4(c, 1.f));
      min = glm::min(min, p);
      max = glm::max(max, p);
    }
  return {(min + max) * 0.5f, (max - min) * 0.5f};
}

namespace {

// Where the screen point's ray meets the plane of a rectangle whose local-to-world matrix is `m`.
bool HitPlane(const Matrix4x4& m, const Vector2& screen, const Camera* cam, Vector3& world) {
  Ray ray = cam ? cam->ScreenPointToRay({screen.x, screen.y, 0.f}) : Ray{{screen.x, screen.y, -100.f}, {0, 0, 1}};
  Vector3 origin(m[3]);
  Vector3 normal = glm::cross(Vector3(m[0]), Vector3(m[1]));  // the local xy plane, whatever the scale
  float denom = glm::dot(ray.direction, normal);
  // The ray runs along the plane, or a zero x or y scale left no normal; either way there is no
  // single point to hit and the division would fail.
  if (std::fabs(denom) < 1e-12f) return false;
  world = ray.GetPoint(glm::dot(origin - ray.origin, normal) / denom);
  return true;
}

}  // namespace

bool RectTransform::ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screen,
                                                       const Camera* cam, Vector3& world) {
  return HitPlane(rect.GetTransform().LocalToWorld(), screen, cam, world);
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screen,
                                                       const Camera* cam, Vector2& local) {
  Matrix4x4 m = rect.GetTransform().LocalToWorld();
  Vector3 world;
  if (!HitPlane(m, screen, cam, world)) return false;
  Vector3 p(glm::inverse(m) * Vector4(world, 1.f));
  local = {p.x, p.y};
  return true;
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screen, const Camera* cam) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, cam, local)) return false;
  Rect r = rect.rect();
  // Edges count as inside, so a point on a border shared by two rectangles is in both.
  return local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height;
}

Vector2 RectTransform::WorldToScreenPoint(const Camera* cam, const Vector3& world) {
  if (!cam) return {world.x, world.y};
  Vector3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

}  // namespace engine
