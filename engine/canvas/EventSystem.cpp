#include "engine/canvas/EventSystem.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/world/Camera.h"

#include <algorithm>

namespace engine {

namespace {

std::vector<ObjectId>& eventSystems() {
  static std::vector<ObjectId> list;
  return list;
}

constexpr double kMultiClickTime = 0.3;

struct Walk {
  const Canvas* canvas;
  const Camera* cam;
  Vector2 point;
  GraphicRaycaster* module;
  std::vector<RaycastResult>* results;
  int depth = 0;
  bool ignoreReversed;
};

void Hit(const Graphic& g, GameObject* o, const Vector3& forward, Walk& w) {
  const RectTransform& rt = g.rectTransform();
  RaycastResult r;
  r.gameObject = o;
  r.module = w.module;
  r.depth = g.depth();
  r.sortingLayer = w.canvas->sortingLayerID();
  r.sortingOrder = w.canvas->SortingCanvas().sortingOrder;
  r.screenPosition = w.point;
  RectTransform::ScreenPointToWorldPointInRectangle(rt, w.point, w.cam, r.worldPosition);
  if (w.cam) {
    r.distance = glm::dot(r.worldPosition - w.cam->GetTransform().Position(), forward);
    if (r.distance < 0) return;
  }
  w.results->push_back(r);
}

void Visit(GameObject* o, Walk& w, bool isRoot) {
  if (!o->ActiveInHierarchy()) return;
  if (!isRoot)
    if (auto* nested = o->GetComponent<Canvas>(); nested && nested->Enabled()) return;  // its own raycaster's
  // An object draws at most one graphic.
  if (auto* g = o->GetComponent<Graphic>(); g && g->Enabled()) {
    g->SetDepth(w.depth++);
    const RectTransform& rt = g->rectTransform();
    Vector3 forward = w.cam ? w.cam->GetTransform().Forward() : Vector3(0, 0, 1);
    if (g->raycastTarget && RectTransform::RectangleContainsScreenPoint(rt, w.point, w.cam) &&
        g->Raycast(w.point, w.cam) && !(w.ignoreReversed && glm::dot(forward, rt.GetTransform().Forward()) <= 0))
      Hit(*g, o, forward, w);
  }
  for (GameObject* child : o->Children()) Visit(child, w, false);
}

}  // namespace

Canvas* GraphicRaycaster::canvas() const { return GetGameObject().GetComponent<Canvas>(); }

Camera* GraphicRaycaster::eventCamera() const {
  Canvas* c = canvas();
  return c ? c->EventCamera() : nullptr;
}

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
  Canvas* c = canvas();
  if (!c || !c->IsActiveAndEnabled()) return;
  Camera* cam = eventCamera();
  if (cam && !cam->pixelRect().Contains(data.position)) return;
  std::vector<RaycastResult> hits;
  Walk w{c, cam, data.position, this, &hits, 0, ignoreReversedGraphics};
  Visit(&GetGameObject(), w, true);
  std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.depth > b.depth; });
  results.insert(results.end(), hits.begin(), hits.end());
}

EventSystem* EventSystem::current() {
  auto& list = eventSystems();
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (auto* es = static_cast<EventSystem*>(Object::Resolve(*it))) return es;
  return nullptr;
}

void EventSystem::OnEnable() { eventSystems().push_back(Id()); }

void EventSystem::OnDisable() { std::erase(eventSystems(), Id()); }

PointerInputModule* EventSystem::currentInputModule() const {
  auto* m = GetGameObject().GetComponent<PointerInputModule>();
  return m && m->IsActiveAndEnabled() ? m : nullptr;
}

void EventSystem::Update() {
  if (current() != this) return;
  if (PointerInputModule* m = currentInputModule()) m->Process();
}

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
  results.clear();
  for (GraphicRaycaster* r : GetEngine().FindObjectsOfType<GraphicRaycaster>())
    if (r->IsActiveAndEnabled()) r->Raycast(data, results);
  for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
  std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.module != b.module) {
      Camera* ca = a.module->eventCamera();
      Camera* cb = b.module->eventCamera();
      if (ca && cb && ca->depth != cb->depth) return ca->depth > cb->depth;
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.module == b.module && a.depth != b.depth) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
  });
}

void EventSystem::SetSelectedGameObject(GameObject* selected, PointerEventData* data) {
  if (selecting_) {
    LogError("Attempting to select {} while already selecting an object.", selected ? selected->Name() : "null");
    return;
  }
  if (selected == selected_.Get()) return;
  PointerEventData scratch;
  PointerEventData& d = data ? *data : scratch;
  selecting_ = true;
  ExecuteEvents::Execute<DeselectHandler>(selected_.Get(), d, &DeselectHandler::OnDeselect);
  selected_ = selected;
  ExecuteEvents::Execute<SelectHandler>(selected, d, &SelectHandler::OnSelect);
  selecting_ = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  PointerInputModule* m = currentInputModule();
  return m && m->IsPointerOverGameObject(pointerId);
}

PointerEventData* PointerInputModule::GetPointerData(int id) {
  auto it = pointers_.find(id);
  return it == pointers_.end() ? nullptr : &it->second;
}

bool PointerInputModule::IsPointerOverGameObject(int id) const {
  auto it = pointers_.find(id);
  return it != pointers_.end() && static_cast<bool>(it->second.pointerEnter);
}

void PointerInputModule::ReadDevice() {
  Input* input = Input::Current();
  if (!input) return;
  std::deque<PointerInput> device;
  if (input->TouchSupported() && input->TouchCount() > 0) {
    for (const Touch& t : input->Touches()) {
      switch (t.phase) {
        case TouchPhase::Began: device.push_back({PointerInput::Phase::Down, t.fingerId, t.position}); break;
        case TouchPhase::Moved: device.push_back({PointerInput::Phase::Move, t.fingerId, t.position}); break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled: device.push_back({PointerInput::Phase::Up, t.fingerId, t.position}); break;
        case TouchPhase::Stationary: break;
      }
    }
  } else {
    Vector2 mouse = input->MousePosition();
    if (mouse != lastMouse_) device.push_back({PointerInput::Phase::Move, -1, mouse});
    lastMouse_ = mouse;
    using Button = PointerEventData::InputButton;
    for (int b = 0; b < 3; ++b) {
      auto button = static_cast<Button>(b);
      if (input->GetMouseButtonDown(b)) device.push_back({PointerInput::Phase::Down, -1 - b, mouse, button});
      if (input->GetMouseButtonUp(b)) device.push_back({PointerInput::Phase::Up, -1 - b, mouse, button});
    }
  }
  queue_.insert(queue_.begin(), device.begin(), device.end());
}

void PointerInputModule::Process() {
  Canvas::ForceUpdateCanvases();
  ReadDevice();
  while (!queue_.empty()) {
    PointerInput in = queue_.front();
    queue_.pop_front();
    auto [it, fresh] = pointers_.try_emplace(in.pointerId);
    PointerEventData& data = it->second;
    if (fresh) {
      data.pointerId = in.pointerId;
      data.position = in.position;
    }
    data.button = in.button;
    Move(data, in.position);
    if (in.phase == PointerInput::Phase::Down) Press(data);
    if (in.phase == PointerInput::Phase::Up) {
      Release(data);
      if (in.pointerId >= 0) {
        HandleEnterExit(data, nullptr);
        pointers_.erase(in.pointerId);
      }
    }
  }
}

void PointerInputModule::Raycast(PointerEventData& data) {
  auto* es = GetGameObject().GetComponent<EventSystem>();
  std::vector<RaycastResult> hits;
  if (es) es->RaycastAll(data, hits);
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

void PointerInputModule::Move(PointerEventData& data, const Vector2& position) {
  data.delta = position - data.position;
  data.position = position;
  Raycast(data);
  HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.Get());
  HandleDrag(data);
}

void PointerInputModule::Press(PointerEventData& data) {
  data.eligibleForClick = true;
  data.delta = Vector2(0.f);
  data.dragging = false;
  data.useDragThreshold = true;
  data.used = false;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  data.pressEventCamera = data.pointerCurrentRaycast.module ? data.pointerCurrentRaycast.module->eventCamera() : nullptr;
  GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();

  if (auto* es = GetGameObject().GetComponent<EventSystem>())
    if (ExecuteEvents::GetEventHandler<SelectHandler>(hit) != es->currentSelectedGameObject())
      es->SetSelectedGameObject(nullptr, &data);

  GameObject* pressed = ExecuteEvents::ExecuteHierarchy<PointerDownHandler>(hit, data, &PointerDownHandler::OnPointerDown);
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<PointerClickHandler>(hit);
  double now = GetEngine().Time().realtimeSinceStartup;
  if (pressed && pressed == data.lastPress.Get() && now - data.clickTime < kMultiClickTime)
    ++data.clickCount;
  else
    data.clickCount = 1;
  data.clickTime = now;
  data.pointerPress = pressed;
  data.lastPress = pressed;
  data.rawPointerPress = hit;
  data.pointerDrag = ExecuteEvents::GetEventHandler<DragHandler>(hit);
  if (data.pointerDrag)
    ExecuteEvents::Execute<InitializePotentialDragHandler>(data.pointerDrag.Get(), data,
                                                           &InitializePotentialDragHandler::OnInitializePotentialDrag);
  held_[data.pointerId] = true;
}

void PointerInputModule::Release(PointerEventData& data) {
  held_.erase(data.pointerId);
  GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
  ExecuteEvents::Execute<PointerUpHandler>(data.pointerPress.Get(), data, &PointerUpHandler::OnPointerUp);
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<PointerClickHandler>(over);
  if (data.pointerPress && data.pointerPress.Get() == clickHandler && data.eligibleForClick)
    ExecuteEvents::Execute<PointerClickHandler>(data.pointerPress.Get(), data, &PointerClickHandler::OnPointerClick);
  else if (data.pointerDrag && data.dragging)
    ExecuteEvents::ExecuteHierarchy<DropHandler>(over, data, &DropHandler::OnDrop);
  data.eligibleForClick = false;
  data.pointerPress.Reset();
  data.rawPointerPress.Reset();
  if (data.pointerDrag && data.dragging)
    ExecuteEvents::Execute<EndDragHandler>(data.pointerDrag.Get(), data, &EndDragHandler::OnEndDrag);
  data.dragging = false;
  data.pointerDrag.Reset();
}

void PointerInputModule::HandleDrag(PointerEventData& data) {
  if (!held_.count(data.pointerId) || !data.pointerDrag || !data.IsPointerMoving()) return;
  if (!data.dragging) {
    auto* es = GetGameObject().GetComponent<EventSystem>();
    float threshold = es ? static_cast<float>(es->pixelDragThreshold) : 0.f;
    Vector2 d = data.pressPosition - data.position;
    if (data.useDragThreshold && glm::dot(d, d) < threshold * threshold) return;
    ExecuteEvents::Execute<BeginDragHandler>(data.pointerDrag.Get(), data, &BeginDragHandler::OnBeginDrag);
    data.dragging = true;
  }
  if (data.pointerPress != data.pointerDrag) {
    ExecuteEvents::Execute<PointerUpHandler>(data.pointerPress.Get(), data, &PointerUpHandler::OnPointerUp);
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
  }
  ExecuteEvents::Execute<DragHandler>(data.pointerDrag.Get(), data, &DragHandler::OnDrag);
}

void PointerInputModule::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
  GameObject* old = data.pointerEnter.Get();
  if (!newEnter || !old) {
    for (GameObject* o = old; o; o = o->Parent())
      ExecuteEvents::Execute<PointerExitHandler>(o, data, &PointerExitHandler::OnPointerExit);
    data.hovered.clear();
    if (!newEnter) {
      data.pointerEnter.Reset();
      return;
    }
  }
  if (old == newEnter && old) return;
  GameObject* common = nullptr;
  for (GameObject* a = old; a && !common; a = a->Parent())
    for (GameObject* b = newEnter; b; b = b->Parent())
      if (a == b) {
        common = a;
        break;
      }
  for (GameObject* o = old; o && o != common; o = o->Parent()) {
    ExecuteEvents::Execute<PointerExitHandler>(o, data, &PointerExitHandler::OnPointerExit);
    std::erase_if(data.hovered, [o](const Ref<GameObject>& r) { return r.Get() == o || !r; });
  }
  data.pointerEnter = newEnter;
  data.enterEventCamera = data.pointerCurrentRaycast.module ? data.pointerCurrentRaycast.module->eventCamera() : nullptr;
  for (GameObject* o = newEnter; o && o != common; o = o->Parent()) {
    ExecuteEvents::Execute<PointerEnterHandler>(o, data, &PointerEnterHandler::OnPointerEnter);
    data.hovered.push_back(o);
  }
}

}  // namespace engine
