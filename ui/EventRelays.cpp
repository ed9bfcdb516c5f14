/*
 * Two click relays for stacked UI: one hands the click to a single fixed target, the other casts
 * the pointer again and sends the click to what it finds beneath. Both dispatch through
 * ExecuteEvents with the event data they were given. They also share the DelayLuaFun timer: the
 * first does nothing while its countdown runs, the second resets it before every delivery.
 */
#include "ui/EventRelays.h"

#include "engine/canvas/EventSystem.h"
#include "engine/canvas/Graphic.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "frame/DelayLuaFun.h"
#include "ui/UITools.h"

#include <vector>

void EventForward::OnPointerClick(engine::PointerEventData& data) {
  if (!Target || DelayLuaFun::IsInCountDown()) return;
  if (engine::ExecuteEvents::Execute<engine::PointerClickHandler>(Target.Get(), data,
                                                                  &engine::PointerClickHandler::OnPointerClick))
    DoSuccess();
}

void EventForward::DoSuccess() {
  // A copy: the action may replace or clear itself.
  if (std::function<void()> action = SuccessAction) action();
}

void EventPass::OnPointerClick(engine::PointerEventData& data) {
  engine::EventSystem* events = engine::EventSystem::current();
  if (!events) return;
  std::vector<engine::RaycastResult> hits;
  events->RaycastAll(data, hits);
  engine::GameObject* self = &GetGameObject();
  for (const engine::RaycastResult& hit : hits) {
    engine::GameObject* target = hit.gameObject.Get();
    // Dispatching to its own object would enter this handler again.
    if (!target || target == self) continue;
    DelayLuaFun::ClearTime();
    // Raised just around the dispatch, so code run by the click can see that it was passed on.
    UITools::IsPassedEvent = true;
    engine::ExecuteEvents::ExecuteHierarchy<engine::PointerClickHandler>(target, data,
                                                                         &engine::PointerClickHandler::OnPointerClick);
    UITools::IsPassedEvent = false;
    // The handle is read again because the click may have destroyed the object; a hit without a
    // raycast-target graphic lets the click travel on.
    auto* graphic = hit.gameObject ? hit.gameObject->GetComponent<engine::Graphic>() : nullptr;
    if (graphic && graphic->raycastTarget) break;
  }
}

void EventPass::PrintPath(engine::GameObject* object) {
  if (object) engine::Log("===> path {}", object->Path());
}
