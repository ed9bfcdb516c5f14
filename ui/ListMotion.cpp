/*
 * Follows a list's content from frame to frame and pulls the nearest row onto the anchor after
 * release. Begin records the starting position, PollPress turns the press into flags, and Late
 * measures, reports a stop and snaps, in that order. Velocity here is movement per frame, not per
 * second, measured against the position the previous Snap stored.
 */
#include "ui/ListMotion.h"

#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Smoothing.h"

#include <limits>

using engine::Vector3;

bool ListMotion::PollPress() {
  const engine::Input* in = engine::Input::Current();
  bool pressed = in && (in->GetMouseButton(0) || in->TouchCount() == 1);
  // Needs isDragging from the previous poll, so it is taken before the flag is overwritten.
  bool began = pressed && !isDragging;
  if (pressed) isMoving = true;
  isDragging = pressed;
  // Raised again on every poll without a press, so the value Snap leaves lasts until the next
  // poll.
  isLerping = !pressed;
  return began;
}

void ListMotion::Begin(const engine::RectTransform& content) {
  Vector3 p = content.GetTransform().Position();
  anchor = {p.x, p.y, 0};
  currentPosition = lastPosition = p;
}

void ListMotion::Measure(engine::RectTransform& content) {
  currentPosition = content.GetTransform().Position();
  currentVelocity = currentPosition - lastPosition;
  if (isDragging || !isLerping) return;
  // Rows resting in the pool count too; on equal distance the lower sibling wins.
  engine::GameObject& holder = content.GetGameObject();
  currentLerpIndex = -1;
  float best = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < holder.ChildCount(); ++i) {
    // From the row to the anchor, which is also how far the content must shift to line that row
    // up.
    Vector3 d = anchor - holder.GetChild(i)->GetTransform().Position();
    float dist = glm::dot(d, d);
    if (dist < best) {
      best = dist;
      currentLerpIndex = static_cast<int>(i);
      lerpOffset_ = d;
    }
  }
}

bool ListMotion::StopDue() const { return currentVelocity == Vector3(0.f) && isMoving && !isDragging; }

void ListMotion::Snap(engine::RectTransform& content, engine::ScrollRect* scroll, bool canLerp, LerpType lerpType) {
  if (glm::length(currentVelocity) < 0.5f && canLerp) {
    Vector3 offset = lerpOffset_;
    if (lerpType == LerpType::Vertical) offset.x = 0;
    if (lerpType == LerpType::Horizontal) offset.y = 0;
    offset.z = 0;
    float dt = static_cast<float>(content.GetEngine().Time().deltaTime);
    // Starts from zero on every call; the value SmoothDamp writes back just tells whether the pull
    // has ended.
    Vector3 velocity(0.f);
    content.GetTransform().SetPosition(
        engine::math::SmoothDamp(currentPosition, currentPosition + offset, velocity, dt, dt));
    bool settled = glm::length(velocity) < 0.01f;
    // Inertia stays off during the pull, so that the scroll view does not drift against it.
    if (scroll) scroll->inertia = settled;
    isLerping = !settled;
  }
  // This is the position from before the snap, so the snap's own shift shows up as velocity in the
  // next frame.
  lastPosition = currentPosition;
}
