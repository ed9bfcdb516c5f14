#include "frame/LongPressEventTrigger.h"

#include "engine/core/Engine.h"

double LongPressEventTrigger::Now() const { return GetEngine().Time().unscaledTime; }

void LongPressEventTrigger::OnPointerDown(engine::PointerEventData&) {
  pressed_ = true;
  cancelled_ = false;
  longFired_ = false;
  downTime_ = Now();
  OnDown.Invoke();
}

void LongPressEventTrigger::OnPointerExit(engine::PointerEventData&) {
  if (pressed_) cancelled_ = true;
}

void LongPressEventTrigger::OnPointerUp(engine::PointerEventData& eventData) {
  if (!pressed_) return;
  pressed_ = false;
  if (!cancelled_ && !longFired_ && !eventData.dragging && !IsRepeat) OnPress.Invoke();
  OnUp.Invoke();
}

void LongPressEventTrigger::Update() {
  if (!pressed_ || cancelled_) return;
  double now = Now();
  if (!longFired_) {
    if (now - downTime_ < TimeDelay) return;
    longFired_ = true;
    lastLong_ = now;
    OnLongPress.Invoke();
  } else if (IsRepeat && now - lastLong_ > TimeInterval) {
    lastLong_ = now;
    OnLongPress.Invoke();
  }
}
