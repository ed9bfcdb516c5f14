#pragma once

#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/UIEvent.h"
#include "engine/core/Component.h"

// Press events of a control: down, a long press once `TimeDelay` seconds of holding have run down (repeated
// whenever more than `TimeInterval` has passed with `IsRepeat`), a short press (a release before any long
// press, not dragged, and only without repeat) and up for every release. Leaving the control ends the press
// without an event, so its release raises only OnUp. Times are scaled game time.
class LongPressEventTrigger : public engine::Component,
                              public engine::PointerDownHandler,
                              public engine::PointerUpHandler,
                              public engine::PointerExitHandler {
 public:
  float TimeInterval = 0.1f;
  float TimeDelay = 1.f;
  bool IsRepeat = false;

  engine::UIEvent<> OnLongPress;
  engine::UIEvent<> OnPress;
  engine::UIEvent<> OnUp;
  engine::UIEvent<> OnDown;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  void Reset();

  bool isPointDown = false;
  float lastInvokeTime = 0;  // game time of the last long press; 0: none in this press
  float m_Delay = 1.f;       // holding time still needed before the first long press
};
