/*
 * A press starts a countdown that Update runs down; lastInvokeTime spaces the repeats and also
 * records that a long press has fired, which rules out a short press on release.
 */
#include "frame/LongPressEventTrigger.h"

#include "engine/core/Engine.h"

void LongPressEventTrigger::Start() { m_Delay = TimeDelay; }

void LongPressEventTrigger::Reset() {
  lastInvokeTime = 0;
  isPointDown = false;
  m_Delay = TimeDelay;
}

void LongPressEventTrigger::OnPointerDown(engine::PointerEventData&) {
  isPointDown = true;
  lastInvokeTime = 0;
  m_Delay = TimeDelay;
  OnDown.Invoke();
}

void LongPressEventTrigger::OnPointerExit(engine::PointerEventData&) { Reset(); }

void LongPressEventTrigger::OnPointerUp(engine::PointerEventData& eventData) {
  // This must come before Reset, which clears the state tested here.
  if (isPointDown && !IsRepeat && lastInvokeTime == 0 && !eventData.dragging) OnPress.Invoke();
  OnUp.Invoke();
  Reset();
}

void LongPressEventTrigger::Update() {
  if (!isPointDown) return;
  const auto& time = GetEngine().Time();
  m_Delay -= static_cast<float>(time.deltaTime);
  if (m_Delay > 0) return;
  const float now = static_cast<float>(time.time);
  if (IsRepeat) {
    // lastInvokeTime is 0 at first, so the first long press needs only game time above
    // TimeInterval.
    if (now - lastInvokeTime > TimeInterval) {
      OnLongPress.Invoke();
      lastInvokeTime = now;
    }
  } else if (lastInvokeTime == 0) {
    OnLongPress.Invoke();
    lastInvokeTime = now;
  }
}
