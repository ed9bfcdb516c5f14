#pragma once

#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/UIEvent.h"
#include "engine/core/Component.h"

// Press events of a control: down, a long press after `TimeDelay` seconds of holding (repeated every
// `TimeInterval` with `IsRepeat`), a short press (released over the control before any long press, not
// dragged, and only without repeat) and up for every release. Leaving the control cancels the press, so
// its release raises only OnUp. Times are unscaled seconds.
class LongPressEventTrigger : public engine::Component,
                              public engine::PointerDownHandler,
                              public engine::PointerUpHandler,
                              public engine::PointerExitHandler {
 public:
  float TimeDelay = 1.f;
  float TimeInterval = 0.1f;
  bool IsRepeat = false;

  engine::UIEvent<> OnDown;
  engine::UIEvent<> OnLongPress;
  engine::UIEvent<> OnPress;
  engine::UIEvent<> OnUp;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;

 protected:
  void Update() override;

 private:
  double Now() const;

  bool pressed_ = false;
  bool cancelled_ = false;
  bool longFired_ = false;
  double downTime_ = 0;
  double lastLong_ = 0;
};
