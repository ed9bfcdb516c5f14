#pragma once

#include "engine/math/Math.h"

namespace engine {
class RectTransform;
class ScrollRect;
}  // namespace engine

// The press polling, snap and stop detection the pooled recycling lists share. A press is mouse button 0
// or exactly one touch anywhere on the screen. After release the content child nearest the anchor (the
// content's first-frame position) is snapped onto it once the content slows down, and the first still
// frame reports the stop once per press.
struct ListMotion {
  enum class LerpType { Horizontal = 0, Vertical = 1, Grid = 2 };

  bool isDragging = false;
  bool isLerping = false;
  engine::Vector3 currentPosition{0.f};
  engine::Vector3 lastPosition{0.f};
  engine::Vector3 currentVelocity{0.f};
  engine::Vector3 anchor{0.f};
  bool isMoving = false;
  int currentLerpIndex = -1;

  // The per-frame step; true when a press began this frame.
  bool PollPress();
  // The first frame: the anchor and the positions from the content.
  void Begin(const engine::RectTransform& content);
  // The late step, after the caller's own work; `stop` runs when the stop report is due, before the snap.
  template <class F>
  void Late(engine::RectTransform& content, engine::ScrollRect* scroll, bool canLerp, LerpType lerpType, F&& stop) {
    Measure(content);
    if (StopDue()) {
      stop();
      isMoving = false;
    }
    Snap(content, scroll, canLerp, lerpType);
  }

 private:
  void Measure(engine::RectTransform& content);
  bool StopDue() const;
  void Snap(engine::RectTransform& content, engine::ScrollRect* scroll, bool canLerp, LerpType lerpType);

  engine::Vector3 lerpOffset_{0.f};
};
