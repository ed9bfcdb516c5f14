#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

#include <vector>

namespace engine {

class Camera;
class GraphicRaycaster;

// One hit of a UI raycast.
struct RaycastResult {
  Ref<GameObject> gameObject;
  GraphicRaycaster* module = nullptr;
  float distance = 0;
  int index = 0;
  int depth = 0;
  int sortingLayer = 0;
  int sortingOrder = 0;
  Vector3 worldPosition{0.f};
  Vector2 screenPosition{0.f};
  bool isValid() const { return static_cast<bool>(gameObject); }
};

// The state of one pointer (the mouse is -1, touches count from 0), handed to every pointer handler.
struct PointerEventData {
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };

  int pointerId = -1;
  InputButton button = InputButton::Left;
  Vector2 position{0.f};
  Vector2 delta{0.f};
  Vector2 pressPosition{0.f};
  int clickCount = 0;
  double clickTime = -1;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  Ref<GameObject> pointerEnter;
  Ref<GameObject> pointerPress;
  Ref<GameObject> rawPointerPress;
  Ref<GameObject> lastPress;
  Ref<GameObject> pointerDrag;
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  std::vector<Ref<GameObject>> hovered;
  Camera* pressEventCamera = nullptr;
  Camera* enterEventCamera = nullptr;
  bool used = false;

  void Use() { used = true; }
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

// Handler interfaces. A component takes an event by deriving from the matching one.
struct PointerEnterHandler {
  virtual ~PointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData&) = 0;
};
struct PointerExitHandler {
  virtual ~PointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData&) = 0;
};
struct PointerDownHandler {
  virtual ~PointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData&) = 0;
};
struct PointerUpHandler {
  virtual ~PointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData&) = 0;
};
struct PointerClickHandler {
  virtual ~PointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData&) = 0;
};
struct InitializePotentialDragHandler {
  virtual ~InitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
struct BeginDragHandler {
  virtual ~BeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData&) = 0;
};
struct DragHandler {
  virtual ~DragHandler() = default;
  virtual void OnDrag(PointerEventData&) = 0;
};
struct EndDragHandler {
  virtual ~EndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData&) = 0;
};
struct DropHandler {
  virtual ~DropHandler() = default;
  virtual void OnDrop(PointerEventData&) = 0;
};
struct SubmitHandler {
  virtual ~SubmitHandler() = default;
  virtual void OnSubmit(PointerEventData&) = 0;
};
struct ScrollHandler {
  virtual ~ScrollHandler() = default;
  virtual void OnScroll(PointerEventData&) = 0;
};
struct SelectHandler {
  virtual ~SelectHandler() = default;
  virtual void OnSelect(PointerEventData&) = 0;
};
struct DeselectHandler {
  virtual ~DeselectHandler() = default;
  virtual void OnDeselect(PointerEventData&) = 0;
};
// Called on the selected object once per frame, after the pointer input; the keyboard's events of the frame
// are there to take (engine::Input::PopKeyEvent). A handler that takes them marks the data used.
struct UpdateSelectedHandler {
  virtual ~UpdateSelectedHandler() = default;
  virtual void OnUpdateSelected(PointerEventData&) = 0;
};

// Sends events to handler components. Only active and enabled components receive them.
namespace ExecuteEvents {

template <class H>
std::vector<H*> Handlers(GameObject* target) {
  std::vector<H*> out;
  if (!target || !target->ActiveInHierarchy()) return out;
  for (Component* c : target->Components())
    if (auto* h = dynamic_cast<H*>(c); h && c->IsActiveAndEnabled()) out.push_back(h);
  return out;
}

template <class H>
bool CanHandle(GameObject* target) {
  return !Handlers<H>(target).empty();
}

// Calls `fn` on every handler of `target` (not its parents); true when there was one.
template <class H, class Fn>
bool Execute(GameObject* target, PointerEventData& data, Fn fn) {
  auto handlers = Handlers<H>(target);
  Ref<GameObject> keep(target);
  for (H* h : handlers) {
    if (!keep) break;  // a handler destroyed the target
    (h->*fn)(data);
  }
  return !handlers.empty();
}

// The events that can be sent to a chosen object with Send.
enum class Kind { Enter, Exit, Down, Up, Click, Submit };

// Sends one event to `target`'s handlers (not its parents'); true when it had one.
inline bool Send(GameObject* target, PointerEventData& data, Kind kind) {
  switch (kind) {
    case Kind::Enter:
      return Execute<PointerEnterHandler>(target, data, &PointerEnterHandler::OnPointerEnter);
    case Kind::Exit:
      return Execute<PointerExitHandler>(target, data, &PointerExitHandler::OnPointerExit);
    case Kind::Down:
      return Execute<PointerDownHandler>(target, data, &PointerDownHandler::OnPointerDown);
    case Kind::Up:
      return Execute<PointerUpHandler>(target, data, &PointerUpHandler::OnPointerUp);
    case Kind::Click:
      return Execute<PointerClickHandler>(target, data, &PointerClickHandler::OnPointerClick);
    case Kind::Submit:
      return Execute<SubmitHandler>(target, data, &SubmitHandler::OnSubmit);
  }
  return false;
}

// The target or its nearest parent that has a handler; null when none.
template <class H>
GameObject* GetEventHandler(GameObject* target) {
  for (GameObject* o = target; o; o = o->Parent())
    if (CanHandle<H>(o)) return o;
  return nullptr;
}

// Executes on the nearest handler at or above `target`; returns the object that handled, or null.
template <class H, class Fn>
GameObject* ExecuteHierarchy(GameObject* target, PointerEventData& data, Fn fn) {
  GameObject* handler = GetEventHandler<H>(target);
  if (handler) Execute<H>(handler, data, fn);
  return handler;
}

}  // namespace ExecuteEvents

}  // namespace engine
