/*
 * Turns touch and mouse input into pointer events on UI objects. Once per update the current event
 * system has the input module on its own object drain a queue of pointer inputs. Each input first
 * moves its pointer, which casts a ray through the enabled raycasters of the same engine, sends
 * exit and enter events and continues a drag; only then is a press or release handled, from that
 * ray cast's front hit. Raycasters and event systems register themselves in process-wide lists
 * while enabled, and each pointer's state is kept between inputs under its id.
 */
#include "engine/canvas/EventSystem.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/Graphic.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/input/Input.h"
#include "engine/world/Camera.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// Holds ids rather than pointers, so an entry whose object no longer resolves is skipped by
// current() instead of being dereferenced.
std::vector<ObjectId>& eventSystems() {
  static std::vector<ObjectId> list;
  return list;
}

// A press on the same object less than this after the last one raises clickCount: 0.2 later gives
// 2, 0.4 later starts again at 1.
constexpr double kMultiClickTime = 0.3;

// Bare pointers in the order of enabling, shared by all engines of the process. RaycastAll picks
// out its own engine's entries and sorts them, so the order here carries no meaning.
std::vector<GraphicRaycaster*>& raycasters() {
  static std::vector<GraphicRaycaster*> list;
  return list;
}

int HierarchyDepth(const GameObject* o) {
  int d = 0;
  for (; o->Parent(); o = o->Parent()) ++d;
  return d;
}

// True when `a` comes before `b` in a depth-first walk of the scenes (a parent before its children): it is
// drawn earlier, behind.
bool ComesBefore(const GameObject* a, const GameObject* b) {
  if (a == b) return false;
  int da = HierarchyDepth(a), db = HierarchyDepth(b);
  const GameObject* x = a;
  const GameObject* y = b;
  for (; da > db; --da) x = x->Parent();
  for (; db > da; --db) y = y->Parent();
  // Both are now at equal depth. If they met, the one that did not have to climb is the ancestor:
  // with a at depth 1 and b at depth 3, only b climbed, so x is still a and a comes first.
  if (x == y) return x == a;  // one holds the other
  while (x->Parent() != y->Parent()) {
    x = x->Parent();
    y = y->Parent();
  }
  // Only when the climb ended at two root objects can the scenes differ. Sibling indices of
  // different scenes are not comparable, so the scene handle decides there, and an object without
  // a scene counts as -1.
  if (!x->Parent()) {
    const Scene* sx = x->GetScene();
    const Scene* sy = y->GetScene();
    if (sx != sy) return (sx ? sx->Handle() : -1) < (sy ? sy->Handle() : -1);
  }
  return x->SiblingIndex() < y->SiblingIndex();
}

bool Overlaps(const Vector3& min, const Vector3& max, const Rect& r) {
  return max.x >= r.x && min.x <= r.x + r.width && max.y >= r.y && min.y <= r.y + r.height;
}

}  // namespace

void GraphicRaycaster::OnEnable() { EventSystem::RegisterRaycaster(this); }

// Forgetting the collected root makes the first ray cast after the next enabling collect the
// targets afresh.
void GraphicRaycaster::OnDisable() {
  EventSystem::UnregisterRaycaster(this);
  collectedRoot_ = nullptr;
}

Canvas* GraphicRaycaster::canvas() const { return GetGameObject().GetComponent<Canvas>(); }

Camera* GraphicRaycaster::eventCamera() const {
  Canvas* c = canvas();
  return c ? c->EventCamera() : nullptr;
}

// Fills targets_ with this canvas's enabled graphics in drawing order, parents before children. An
// inactive object ends the walk for its whole subtree, while an object with a disabled graphic is
// merely not counted and its children are still visited.
void GraphicRaycaster::Collect(const Canvas& canvas) {
  targets_.clear();
  const Canvas* root = canvas.rootCanvas();
  // Screen-space canvases cover the screen with the root canvas's rectangle: what lies outside it is culled.
  bool cull = root->renderMode != RenderMode::WorldSpace;
  Matrix4x4 toRoot = root->GetTransform().WorldToLocal();
  Rect screen = root->Rect().rect();
  int depth = 0;
  auto visit = [&](auto& self, GameObject* o, bool isRoot) -> void {
    if (!o->ActiveInHierarchy()) return;
    if (!isRoot)
      if (auto* nested = o->GetComponent<Canvas>(); nested && nested->Enabled()) return;  // its own raycaster's
    // An object draws at most one graphic.
    if (auto* g = o->GetComponent<Graphic>(); g && g->Enabled()) {
      g->SetDepth(depth);
      bool onScreen = true;
      if (cull) {
        // Starting from the inverted extremes lets the first corner set both bounds. The box is
        // axis-aligned in the root's space, so a rotated graphic near the edge may be kept
        // although it lies outside; the exact test follows in Raycast.
        Vector3 min(std::numeric_limits<float>::max()), max(std::numeric_limits<float>::lowest());
        for (const Vector3& c : g->rectTransform().GetWorldCorners()) {
          Vector3 p(toRoot * Vector4(c, 1.f));
          min = glm::min(min, p);
          max = glm::max(max, p);
        }
        onScreen = Overlaps(min, max, screen);
      }
      if (onScreen) targets_.push_back({g, depth});
      // The depth also advances for a culled graphic, so the numbers follow the drawing order and
      // do not depend on what is on screen.
      ++depth;
    }
    for (GameObject* child : o->Children()) self(self, child, false);
  };
  visit(visit, &GetGameObject(), true);
}

void GraphicRaycaster::Raycast(const PointerEventData& data, std::vector<RaycastResult>& results) {
  Canvas* c = canvas();
  if (!c || !c->IsActiveAndEnabled()) return;
  Camera* cam = eventCamera();
  if (cam && !cam->pixelRect().Contains(data.position)) return;
  const GameObject& root = GetGameObject().Root();
  int mode = static_cast<int>(c->rootCanvas()->renderMode);
  // The walk is repeated only when the root object, its hierarchy stamp or the render mode differs
  // from the last time. The culling result is cached with the targets, so both stay as they were
  // until one of these changes.
  if (collectedRoot_ != &root || collectedStamp_ != root.HierarchyStamp() || collectedMode_ != mode) {
    Collect(*c);
    collectedRoot_ = &root;
    collectedStamp_ = root.HierarchyStamp();
    collectedMode_ = mode;
  }
  Vector2 point = data.position;
  Vector3 forward = cam ? cam->GetTransform().Forward() : Vector3(0, 0, 1);
  Vector3 camPosition = cam ? cam->GetTransform().Position() : Vector3(0.f);
  int sortingLayer = c->sortingLayerID();
  int sortingOrder = c->SortingCanvas().sortingOrder;
  // The vector may already hold other canvases' hits; only those appended from here on are
  // reversed at the end.
  size_t first = results.size();
  for (const Target& t : targets_) {
    const Graphic& g = *t.graphic;
    const RectTransform& rt = g.rectTransform();
    // A graphic must accept ray casts, contain the point in its rectangle and pass its own Raycast
    // test. With ignoreReversedGraphics, one seen edge-on or from behind (dot product 0 or less)
    // is passed over.
    if (!g.raycastTarget || !RectTransform::RectangleContainsScreenPoint(rt, point, cam) || !g.Raycast(point, cam) ||
        (ignoreReversedGraphics && glm::dot(forward, rt.GetTransform().Forward()) <= 0))
      continue;
    RaycastResult r;
    r.gameObject = &g.GetGameObject();
    r.module = this;
    r.depth = t.depth;
    r.sortingLayer = sortingLayer;
    r.sortingOrder = sortingOrder;
    r.screenPosition = point;
    RectTransform::ScreenPointToWorldPointInRectangle(rt, point, cam, r.worldPosition);
    if (cam) {
      // Distance is measured along the viewing direction, not as the straight line to the hit; a
      // negative value lies behind the camera and is dropped. Without a camera it stays 0.
      r.distance = glm::dot(r.worldPosition - camPosition, forward);
      if (r.distance < 0) continue;
    }
    results.push_back(r);
  }
  // Targets are in drawing order: the front hit is the last one found.
  std::reverse(results.begin() + static_cast<std::ptrdiff_t>(first), results.end());
}

EventSystem* EventSystem::current() {
  auto& list = eventSystems();
  // Searching from the back makes the most recently enabled system the current one; when it is
  // disabled, the one enabled before it takes over.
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

// Systems that are not current do nothing, so the same input is not processed twice. The selected
// object is read after Process, so one selected by this frame's press gets its update in the same
// frame.
void EventSystem::Update() {
  if (current() != this) return;
  if (PointerInputModule* m = currentInputModule()) m->Process();
  if (GameObject* selected = selected_.Get()) {
    PointerEventData data;
    ExecuteEvents::Execute<UpdateSelectedHandler>(selected, data, &UpdateSelectedHandler::OnUpdateSelected);
  }
}

void EventSystem::RegisterRaycaster(GraphicRaycaster* raycaster) {
  auto& list = raycasters();
  if (std::find(list.begin(), list.end(), raycaster) == list.end()) list.push_back(raycaster);
}

void EventSystem::UnregisterRaycaster(GraphicRaycaster* raycaster) { std::erase(raycasters(), raycaster); }

void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) {
  results.clear();
  casters_.clear();
  for (GraphicRaycaster* r : raycasters())
    if (&r->GetEngine() == &GetEngine()) casters_.push_back(r);
  std::sort(casters_.begin(), casters_.end(), [](const GraphicRaycaster* a, const GraphicRaycaster* b) {
    return ComesBefore(&a->GetGameObject(), &b->GetGameObject());
  });
  // Ranks grow in drawing order, so among hits that are otherwise equal the canvas with the higher
  // rank is in front.
  for (size_t i = 0; i < casters_.size(); ++i) {
    casters_[i]->drawRank_ = static_cast<int>(i);
    casters_[i]->Raycast(data, results);
  }
  for (size_t i = 0; i < results.size(); ++i) results[i].index = static_cast<int>(i);
  // The index makes the order total, so a plain sort gives the same order as a stable one without its buffer.
  std::sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
    if (a.module != b.module) {
      Camera* ca = a.module->eventCamera();
      Camera* cb = b.module->eventCamera();
      if (ca && cb && ca->depth != cb->depth) return ca->depth > cb->depth;
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Depths count from 0 in every canvas, so they can be compared only between hits of the same
    // raycaster.
    if (a.module == b.module && a.depth != b.depth) return a.depth > b.depth;
    // Canvases on one plane give distances that differ only by rounding.
    float tolerance = 1e-4f * std::max(1.f, std::fabs(a.distance));
    if (std::fabs(a.distance - b.distance) > tolerance) return a.distance < b.distance;
    if (a.module != b.module) return a.module->drawRank_ > b.module->drawRank_;
    return a.index < b.index;
  });
}

// Deselect handlers run while the old object is still the selected one, select handlers after the
// switch. A call made from inside either is logged and ignored, even for the same object. Null
// clears the selection, and choosing the current object again sends no events.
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

// A touch's entry is erased when it is lifted, so this turns false for its id; an entered object
// that has since been destroyed counts as none.
bool PointerInputModule::IsPointerOverGameObject(int id) const {
  auto it = pointers_.find(id);
  return it != pointers_.end() && static_cast<bool>(it->second.pointerEnter);
}

void PointerInputModule::ReadDevice() {
  Input* input = Input::Current();
  if (!input) return;
  std::vector<PointerInput>& device = device_;
  device.clear();
  // While there are touches the mouse is not read at all. A stationary finger queues nothing, so
  // it causes no ray cast.
  if (input->TouchSupported() && input->TouchCount() > 0) {
    for (const Touch& t : input->Touches()) {
      switch (t.phase) {
        case TouchPhase::Began:
          device.push_back({PointerInput::Phase::Down, t.fingerId, t.position});
          break;
        case TouchPhase::Moved:
          device.push_back({PointerInput::Phase::Move, t.fingerId, t.position});
          break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
          device.push_back({PointerInput::Phase::Up, t.fingerId, t.position});
          break;
        case TouchPhase::Stationary:
          break;
      }
    }
  } else {
    Vector2 mouse = input->MousePosition();
    if (mouse != lastMouse_) device.push_back({PointerInput::Phase::Move, -1, mouse});
    lastMouse_ = mouse;
    using Button = PointerEventData::InputButton;
    for (int b = 0; b < 3; ++b) {
      auto button = static_cast<Button>(b);
      // Each button is a pointer of its own: left is -1, right -2, middle -3. Down is queued
      // before up, so a button pressed and released within one frame still makes a full click.
      if (input->GetMouseButtonDown(b)) device.push_back({PointerInput::Phase::Down, -1 - b, mouse, button});
      if (input->GetMouseButtonUp(b)) device.push_back({PointerInput::Phase::Up, -1 - b, mouse, button});
    }
  }
  // The device's inputs go ahead of those already waiting in the queue, in the order they were
  // read.
  if (!device.empty()) queue_.insert(queue_.begin(), device.begin(), device.end());
}

void PointerInputModule::Process() {
  Canvas::ForceUpdateCanvases(GetEngine());
  ReadDevice();
  while (!queue_.empty()) {
    PointerInput in = queue_.front();
    queue_.pop_front();
    auto [it, fresh] = pointers_.try_emplace(in.pointerId);
    PointerEventData& data = it->second;
    // A new pointer starts at its own position, so its first delta is zero; otherwise a touch at
    // (300, 400) would seem to have moved there from (0, 0).
    if (fresh) {
      data.pointerId = in.pointerId;
      data.position = in.position;
    }
    data.button = in.button;
    Move(data, in.position);
    if (in.phase == PointerInput::Phase::Down) Press(data);
    if (in.phase == PointerInput::Phase::Up) {
      Release(data);
      // A lifted touch leaves whatever it was over and its state is dropped. Mouse pointers have
      // negative ids and keep theirs, so hovering goes on and repeated clicks can be counted.
      if (in.pointerId >= 0) {
        HandleEnterExit(data, nullptr);
        pointers_.erase(in.pointerId);
      }
    }
  }
}

void PointerInputModule::Raycast(PointerEventData& data) {
  auto* es = GetGameObject().GetComponent<EventSystem>();
  hits_.clear();
  if (es) es->RaycastAll(data, hits_);
  data.pointerCurrentRaycast = hits_.empty() ? RaycastResult{} : hits_.front();
}

// The order matters: the delta needs the old position, the ray cast the new one, and enter, exit
// and drag handlers must see the fresh hit.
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
  data.pressEventCamera =
      data.pointerCurrentRaycast.module ? data.pointerCurrentRaycast.module->eventCamera() : nullptr;
  GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();

  // A press outside the selected object clears the selection, while one on it or on a child
  // without its own select handler keeps it. Nothing is selected here; that is left to the
  // handlers.
  if (auto* es = GetGameObject().GetComponent<EventSystem>())
    if (ExecuteEvents::GetEventHandler<SelectHandler>(hit) != es->currentSelectedGameObject())
      es->SetSelectedGameObject(nullptr, &data);

  GameObject* pressed =
      ExecuteEvents::ExecuteHierarchy<PointerDownHandler>(hit, data, &PointerDownHandler::OnPointerDown);
  // An object that takes clicks but not presses is remembered as pressed too, as Release clicks
  // only the remembered object.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<PointerClickHandler>(hit);
  double now = GetEngine().Time().realtimeSinceStartup;
  if (pressed && pressed == data.lastPress.Get() && now - data.clickTime < kMultiClickTime) ++data.clickCount;
  else data.clickCount = 1;
  data.clickTime = now;
  data.pointerPress = pressed;
  data.lastPress = pressed;
  data.rawPointerPress = hit;
  data.pointerDrag = ExecuteEvents::GetEventHandler<DragHandler>(hit);
  // This runs after the threshold flag was set to true, so a handler can turn it off for this one
  // press and have the drag begin with the first movement.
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
  // The click needs the release to be over the same handler as the press. It takes precedence over
  // a drop, so an object that is both pressed and dragged is clicked if it is still under the
  // pointer.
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
    // Squared lengths avoid the root: with a threshold of 10, a move of (6, 8) gives 100, which is
    // not below 100, so the drag begins.
    if (data.useDragThreshold && glm::dot(d, d) < threshold * threshold) return;
    ExecuteEvents::Execute<BeginDragHandler>(data.pointerDrag.Get(), data, &BeginDragHandler::OnBeginDrag);
    data.dragging = true;
  }
  // When another object takes the drag, such as a list around a pressed button, the pressed one
  // gets its up event now and loses its click. This happens once, as the press is then cleared.
  if (data.pointerPress != data.pointerDrag) {
    ExecuteEvents::Execute<PointerUpHandler>(data.pointerPress.Get(), data, &PointerUpHandler::OnPointerUp);
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
  }
  ExecuteEvents::Execute<DragHandler>(data.pointerDrag.Get(), data, &DragHandler::OnDrag);
}

// Sends exit from the old object upwards and enter from the new one upwards, both stopping below
// their nearest common parent. Going from A/B to A/C exits B and enters C, while A gets nothing.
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
    // References to objects destroyed meanwhile are removed along with the one just left.
    std::erase_if(data.hovered, [o](const Ref<GameObject>& r) { return r.Get() == o || !r; });
  }
  data.pointerEnter = newEnter;
  data.enterEventCamera =
      data.pointerCurrentRaycast.module ? data.pointerCurrentRaycast.module->eventCamera() : nullptr;
  for (GameObject* o = newEnter; o && o != common; o = o->Parent()) {
    ExecuteEvents::Execute<PointerEnterHandler>(o, data, &PointerEnterHandler::OnPointerEnter);
    data.hovered.push_back(o);
  }
}

}  // namespace engine

namespace {
// Process-wide state starts clean for every run of the host and every test.
[[maybe_unused]] const bool kProcessStateReset = engine::ProcessState::OnReset([] { engine::eventSystems().clear(); });
}  // namespace
