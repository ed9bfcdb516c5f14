#pragma once

#include "engine/canvas/EventHandlers.h"
#include "engine/core/Component.h"

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace engine {

class Canvas;

class Graphic;

// Finds the graphics of its canvas under a screen point. Graphics of a nested canvas belong to that canvas's
// own raycaster. It registers with the event system while enabled. It keeps the graphics that lie on the
// screen (within the root canvas's rectangle) in drawing order and walks the hierarchy again only after
// something in it changed (see GameObject::HierarchyStamp).
class GraphicRaycaster : public Component {
 public:
  bool ignoreReversedGraphics = true;

  Canvas* canvas() const;
  Camera* eventCamera() const;
  // Appends hits, front first for this canvas.
  void Raycast(const PointerEventData& data, std::vector<RaycastResult>& results);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class EventSystem;
  struct Target {
    Graphic* graphic;
    int depth;
  };
  void Collect(const Canvas& canvas);

  std::vector<Target> targets_;
  const GameObject* collectedRoot_ = nullptr;
  uint64_t collectedStamp_ = 0;
  int collectedMode_ = -1;
  int drawRank_ = 0;  // place among the raycasters in drawing order, set by each RaycastAll
};

// One injected pointer action at a screen position (pixels, origin bottom left).
struct PointerInput {
  enum class Phase { Down, Move, Up };
  Phase phase = Phase::Move;
  int pointerId = -1;
  Vector2 position{0.f};
  PointerEventData::InputButton button = PointerEventData::InputButton::Left;
};

// Turns pointer input into UI events: enter, exit, down, up, click, drag (after the drag threshold) and
// select. Each update it first takes the device's touches (by finger id), or the mouse when no finger is
// down (left button id -1, right -2, middle -3), from the current engine::Input, then handles what was
// submitted directly, each in order. Touches leave their hover on release; the mouse keeps it.
class PointerInputModule : public Component {
 public:
  void Submit(const PointerInput& input) { queue_.push_back(input); }
  void PointerDown(int id, const Vector2& p) { Submit({PointerInput::Phase::Down, id, p}); }
  void PointerMove(int id, const Vector2& p) { Submit({PointerInput::Phase::Move, id, p}); }
  void PointerUp(int id, const Vector2& p) { Submit({PointerInput::Phase::Up, id, p}); }
  // Handles every queued input now.
  void Process();
  // The pointer's state, or null when it is not known (yet, or any more).
  PointerEventData* GetPointerData(int id);
  bool IsPointerOverGameObject(int id) const;

 private:
  void Press(PointerEventData& data);
  void Move(PointerEventData& data, const Vector2& position);
  void Release(PointerEventData& data);
  void Raycast(PointerEventData& data);
  void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
  void HandleDrag(PointerEventData& data);
  void ReadDevice();

  std::deque<PointerInput> queue_;
  std::vector<PointerInput> device_;
  std::vector<RaycastResult> hits_;
  std::map<int, PointerEventData> pointers_;
  std::map<int, bool> held_;  // pointers with the button down
  Vector2 lastMouse_{-1.f};
};

// The UI event hub: ray casts over all raycasters, the current selection, and the input module's tick,
// after which the selected object gets its update-selected call.
class EventSystem : public Component {
 public:
  int pixelDragThreshold = 10;
  Ref<GameObject> firstSelectedGameObject;

  // The most recently enabled event system; null when none.
  static EventSystem* current();

  // Every hit at the pointer's position over all active raycasters, front first: by camera depth (higher
  // first), sorting layer, sorting order, then depth in the canvas (higher first), then distance; between
  // canvases equal in all of these, the one drawn later (later in the hierarchy) is in front.
  void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results);
  // Raycasters join while enabled; RaycastAll asks those of its own engine.
  static void RegisterRaycaster(GraphicRaycaster* raycaster);
  static void UnregisterRaycaster(GraphicRaycaster* raycaster);
  GameObject* currentSelectedGameObject() const { return selected_.Get(); }
  // Sends deselect to the old selection and select to the new one.
  void SetSelectedGameObject(GameObject* selected, PointerEventData* data = nullptr);
  bool alreadySelecting() const { return selecting_; }
  bool IsPointerOverGameObject(int pointerId = -1) const;
  PointerInputModule* currentInputModule() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  Ref<GameObject> selected_;
  bool selecting_ = false;
  std::vector<GraphicRaycaster*> casters_;
};

}  // namespace engine
