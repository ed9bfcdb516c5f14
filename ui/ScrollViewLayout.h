#pragma once

#include "engine/assets/Asset.h"
#include "engine/canvas/EventHandlers.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/script/LuaFunction.h"

#include <vector>

namespace engine {
class ScrollRect;
}

// Makes a scroll view snap: once the player has let go and the content glides slower than 0.5 world units
// per frame, the content child nearest the anchor is pulled onto the anchor (smoothing steps on the axes of
// `lerpType`, the scroll rect's inertia off meanwhile), then `refreshFunc` is told. Also makes entries from a
// template for scripts and jumps to an entry.
class ScrollViewLayout : public engine::Component,
                         public engine::BeginDragHandler,
                         public engine::DragHandler,
                         public engine::EndDragHandler {
 public:
  enum class LerpType { Horizontal = 0, Vertical = 1, Grid = 2 };

  engine::Ref<engine::GameObjectTemplate> itemPrefab;
  engine::Ref<engine::GameObject> LayoutParent;
  engine::Ref<engine::ScrollRect> scroll;
  engine::Ref<engine::GameObject> anchorObject;
  bool CanLerp = false;
  LerpType lerpType = LerpType::Grid;
  int anchorIndex = 0;
  int lerpIndex = 0;
  int currentSelectIndex = 0;
  engine::Vector3 currentPosition{0.f}, lastPosition{0.f}, currentVelocity{0.f};
  bool isDragging = false;
  bool isLerping = false;
  engine::LuaFunction startDragFunc;
  engine::LuaFunction onDraggingFunc;  // kept for scripts, never called
  engine::LuaFunction refreshFunc;

  void SetRefreshFunc(engine::LuaFunction func) { refreshFunc = std::move(func); }
  // Moves the content at once so that content child `index` sits on the anchor; nothing for an index
  // without a child.
  void LerpToIndex(int index);
  // The content child nearest the anchor; -1 when there is none.
  int getClosestIndex() const;
  // A new entry from `itemPrefab` at the end, handed to `luaFun`.
  void Create(const engine::LuaFunction& luaFun);
  // A new entry from `go` at the front, handed to `luaFun`, then the repositioning routine.
  void CreateWithGameobject(engine::GameObjectTemplate* go, const engine::LuaFunction& luaFun);
  // 0.05 s of scaled time, then the view back at its top and the jump to `lerpIndex`.
  engine::Routine Reposition();

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  engine::Transform* Content() const;
  // The nearest child's index and the vector from it to the anchor.
  int Closest(engine::Vector3& offset) const;
  void Step(const engine::Vector3& offset);
  engine::GameObject* MakeEntry(engine::GameObjectTemplate& from);
};

// Bends a horizontal strip into a shallow arc: every frame each child recorded at start shrinks (to half at
// 2 units) and sinks (0.1 per unit) with its distance from the anchor; its start z is kept.
class BottomScrollViewLayout : public engine::Component {
 public:
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::GameObject> anchorObject;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Ref<engine::GameObject> content;
  std::vector<engine::Vector3> contentPositions;
};
