/*
 * Snaps a scroll view's content to an anchor and bends a strip of children around one. The drag
 * handlers only flip `isDragging` and `isLerping`; LateUpdate reads these flags, measures the
 * content's speed and, once it is slow, lets Closest pick a child and Step move the content
 * towards it. Script calls bypass that path: they create entries through MakeEntry or place the
 * content directly with LerpToIndex. The second class works alone, from positions that its Start
 * records.
 */
#include "ui/ScrollViewLayout.h"

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Smoothing.h"

#include <algorithm>

using engine::Vector3;

namespace {

// Serves two tests: the content's travel per frame before a step, and the velocity SmoothDamp
// leaves after it.
constexpr float kSettledSpeed = 0.5f;

}  // namespace

engine::Transform* ScrollViewLayout::Content() const {
  engine::ScrollRect* s = scroll.Get();
  engine::RectTransform* content = s ? s->content() : nullptr;
  return content ? &content->GetGameObject().GetTransform() : nullptr;
}

// Arms the snap without a drag, so the view settles on a child as soon as `CanLerp` is set. The
// position is recorded before the scroll to the top, so that jump counts in the first measured
// speed.
void ScrollViewLayout::Start() {
  if (engine::Transform* content = Content()) currentPosition = lastPosition = content->Position();
  isDragging = false;
  isLerping = true;
  if (engine::ScrollRect* s = scroll.Get()) s->SetVerticalNormalizedPosition(1);
}

// Compares full 3D distances whatever `lerpType` is, and counts inactive children too. With the
// anchor at x = 0 and children at x = -3 and x = 2, the lengths are 3 and 2, so the result is
// index 1 with offset -2, the move that brings the child onto the anchor. Without content, anchor
// or children, the offset stays zero.
int ScrollViewLayout::Closest(Vector3& offset) const {
  offset = Vector3(0.f);
  engine::Transform* content = Content();
  engine::GameObject* anchor = anchorObject.Get();
  if (!content || !anchor) return -1;
  const Vector3 target = anchor->GetTransform().Position();
  int best = -1;
  float bestLength = 0;
  const auto& children = content->Owner().Children();
  for (size_t i = 0; i < children.size(); ++i) {
    Vector3 d = target - children[i]->GetTransform().Position();
    float length = glm::length(d);
    // A negative `best` means no candidate yet, so the initial length of 0 is not compared. On a
    // tie the earlier child wins.
    if (best < 0 || length < bestLength) {
      best = static_cast<int>(i);
      bestLength = length;
      offset = d;
    }
  }
  return best;
}

int ScrollViewLayout::getClosestIndex() const {
  Vector3 offset;
  return Closest(offset);
}

// While `CanLerp` is off, `lastPosition` is not updated, so the first frame after switching it on
// measures all the movement since.
void ScrollViewLayout::LateUpdate() {
  if (!CanLerp) return;
  engine::Transform* content = Content();
  if (!content) return;
  currentPosition = content->Position();
  currentVelocity = currentPosition - lastPosition;
  if (!isDragging && isLerping) {
    Vector3 offset;
    anchorIndex = Closest(offset);
    if (anchorIndex >= 0 && glm::length(currentVelocity) < kSettledSpeed) Step(offset);
  }
  // Stores the position from before Step, so the snap's own move is part of the speed measured
  // next frame.
  lastPosition = currentPosition;
}

// Needs existing content, which LateUpdate has checked. Grid masks neither axis.
void ScrollViewLayout::Step(const Vector3& offset) {
  engine::Transform* content = Content();
  Vector3 masked = offset;
  if (lerpType == LerpType::Horizontal) masked.y = 0;
  else if (lerpType == LerpType::Vertical) masked.x = 0;
  const Vector3 from = content->Position();
  // Starts from zero on each call, so no speed carries over between frames; the value left by
  // SmoothDamp decides below whether the snap is over.
  Vector3 velocity(0.f);
  const float dt = static_cast<float>(GetEngine().Time().deltaTime);
  content->SetPosition(engine::math::SmoothDamp(from, from + masked, velocity, 2 * dt, dt));
  engine::ScrollRect* s = scroll.Get();
  if (glm::length(velocity) < kSettledSpeed) {
    if (s) s->inertia = true;
    // Ends the snap, so `refreshFunc` is called once for it and not every frame; the end of the
    // next drag arms it again.
    isLerping = false;
    if (refreshFunc) refreshFunc.Call();
  } else if (s) {
    s->inertia = false;
  }
}

// The index is stored before it is checked, so a request for a child that does not exist yet is
// kept for Reposition to repeat. With the anchor at x = 0, the child at x = 450 and the content at
// x = 100, the difference is -450 and the content goes to x = -350.
void ScrollViewLayout::LerpToIndex(int index) {
  lerpIndex = index;
  engine::Transform* content = Content();
  engine::GameObject* anchor = anchorObject.Get();
  if (!content || !anchor || index < 0 || index >= static_cast<int>(content->Owner().ChildCount())) return;
  Vector3 d = anchor->GetTransform().Position() -
              content->Owner().GetChild(static_cast<size_t>(index))->GetTransform().Position();
  if (lerpType == LerpType::Horizontal) d.y = 0;
  Vector3 p = content->Position() + d;
  p.z = 0;
  content->SetPosition(p);
}

// Returns null when the template yields no object, and both callers then leave without calling the
// script. The scale is set after parenting, so it is 1 relative to the new parent.
engine::GameObject* ScrollViewLayout::MakeEntry(engine::GameObjectTemplate& from) {
  engine::GameObject* entry = from.Instantiate(GetEngine());
  if (!entry) return nullptr;
  entry->GetTransform().SetPosition(Vector3(0.f));
  entry->GetTransform().SetRotation(engine::math::Identity());
  entry->SetParent(LayoutParent.Get(), true);
  entry->GetTransform().SetLocalScale(Vector3(1.f));
  return entry;
}

void ScrollViewLayout::Create(const engine::LuaFunction& luaFun) {
  engine::GameObjectTemplate* prefab = itemPrefab.Get();
  engine::GameObject* entry = prefab ? MakeEntry(*prefab) : nullptr;
  if (!entry) return;
  entry->SetAsLastSibling();
  entry->GetTransform().SetLocalPosition(Vector3(0.f));
  // Called last, so what the script changes on the entry is not overwritten here.
  if (luaFun) luaFun.Call(entry);
}

// When `LayoutParent` is the scroll content, a front entry moves the others up by one while
// `lerpIndex` stays: index 2 then means the child that was at 1.
void ScrollViewLayout::CreateWithGameobject(engine::GameObjectTemplate* go, const engine::LuaFunction& luaFun) {
  engine::GameObject* entry = go ? MakeEntry(*go) : nullptr;
  if (!entry) return;
  entry->SetAsFirstSibling();
  entry->GetTransform().SetLocalPosition(Vector3(0.f));
  if (luaFun) luaFun.Call(entry);
  StartRoutine(Reposition());
}

engine::Routine ScrollViewLayout::Reposition() {
  co_await engine::WaitSeconds(0.05);
  // Must come before the jump, since scrolling to the top afterwards would undo it.
  if (engine::ScrollRect* s = scroll.Get()) s->SetVerticalNormalizedPosition(1);
  LerpToIndex(lerpIndex);
}

void ScrollViewLayout::OnBeginDrag(engine::PointerEventData&) {
  isDragging = true;
  isLerping = false;
  if (startDragFunc) startDragFunc.Call();
}

// Nothing to track here, because LateUpdate reads the position from the content itself.
void ScrollViewLayout::OnDrag(engine::PointerEventData&) {}

// Only arms the snap; LateUpdate still waits for the glide to slow down.
void ScrollViewLayout::OnEndDrag(engine::PointerEventData&) {
  isDragging = false;
  isLerping = true;
}

void BottomScrollViewLayout::Start() {
  engine::ScrollRect* s = scrollRect.Get();
  engine::RectTransform* c = s ? s->content() : nullptr;
  if (!c) return;
  content = &c->GetGameObject();
  // Stored in sibling order and matched by index in Update, so reordering the children would give
  // them each other's z.
  for (engine::GameObject* child : content->Children()) contentPositions.push_back(child->GetTransform().Position());
}

void BottomScrollViewLayout::Update() {
  engine::GameObject* c = content.Get();
  engine::GameObject* anchor = anchorObject.Get();
  if (!c || !anchor) return;
  const Vector3 a = anchor->GetTransform().Position();
  // Children added after the start have no recorded position and are left alone; the smaller count
  // also covers removed ones.
  const size_t n = std::min(contentPositions.size(), c->ChildCount());
  for (size_t i = 0; i < n; ++i) {
    engine::Transform& t = c->GetChild(i)->GetTransform();
    Vector3 p = t.Position();
    Vector3 d = p - a;
    // Height is left out of the distance because it is set from that distance below.
    float m = glm::length(Vector3(d.x, 0, d.z));
    // At distance 1 the scale is 1 - 0.5 × 0.5 = 0.75 and the child sits 0.1 below the anchor.
    // From 2 on the scale stays 0.5, while the sinking goes on.
    float s = 1 + (0.5f - 1) * std::min(1.f, m * 0.5f);
    t.SetLocalScale(Vector3(s));
    t.SetPosition(Vector3(p.x, a.y - 0.1f * m, contentPositions[i].z));
  }
}
