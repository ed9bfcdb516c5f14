#pragma once

#include "engine/canvas/EventHandlers.h"
#include "engine/core/Component.h"

#include <functional>
#include <string>

// Forwards a click on its object (an overlay) to one target object; `SuccessAction` runs when the target
// handled it. Ignored without a target or while the shared click debounce runs.
class EventForward : public engine::Component, public engine::PointerClickHandler {
 public:
  engine::Ref<engine::GameObject> Target;
  std::function<void()> SuccessAction;

  void OnPointerClick(engine::PointerEventData& data) override;
  void DoSuccess();
};

// Passes a click on its object through to the UI objects under it, front to back, up to and including the
// first one with a graphic that is a raycast target.
class EventPass : public engine::Component, public engine::PointerClickHandler {
 public:
  void OnPointerClick(engine::PointerEventData& data) override;
  // Logs "===> path " + the object's path from its root.
  static void PrintPath(engine::GameObject* object);
};
