/*
 * Answers the gesture code's UI questions by asking the event system that is current at each call,
 * so it holds no state of its own. Without an event system nothing is selected and nothing is hit.
 */
#include "engine/gestures/CanvasUIHitTest.h"

#include "engine/canvas/EventSystem.h"
#include "engine/core/GameObject.h"

bool CanvasUIHitTest::HasEventSystem() const { return engine::EventSystem::current() != nullptr; }

bool CanvasUIHitTest::IsPointerOverUI(engine::Vector2 screen) const { return !RaycastAll(screen).empty(); }

engine::GameObject* CanvasUIHitTest::Selected() const {
  engine::EventSystem* events = engine::EventSystem::current();
  return events ? events->currentSelectedGameObject() : nullptr;
}

std::vector<UIHitTest::Hit> CanvasUIHitTest::RaycastAll(engine::Vector2 screen) const {
  std::vector<Hit> hits;
  engine::EventSystem* events = engine::EventSystem::current();
  if (!events) return hits;
  engine::PointerEventData data;
  data.position = screen;
  std::vector<engine::RaycastResult> results;
  events->RaycastAll(data, results);
  for (const engine::RaycastResult& r : results) {
    // Results whose object is gone are dropped; the rest keep the event system's order, which
    // matters because CheckUI looks only at the first hit. A hit without a module gets an empty
    // raycaster name.
    if (!r.gameObject) continue;
    hits.push_back({r.gameObject.Get(), r.module ? r.module->GetGameObject().Name() : std::string()});
  }
  return hits;
}
