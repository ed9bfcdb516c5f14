#pragma once

#include "engine/canvas/EventHandlers.h"
#include "engine/core/Component.h"
#include "engine/script/LuaFunction.h"

namespace engine {
class RectTransform;
}

// Makes a UI element draggable for scripts and reports the drag's start, end and position through script
// callbacks; the element goes back to where the drag began when it is released. With `DragUpFunc` set it
// follows the pointer sideways; with `DistanceFunc` set it reports the recorded position with two values.
// `DestroyFunc` and `MouseUpFunc` fire once per enable between them.
class MyDragObject : public engine::Component,
                     public engine::BeginDragHandler,
                     public engine::DragHandler,
                     public engine::EndDragHandler,
                     public engine::PointerUpHandler {
 public:
  engine::Vector3 currPos{0.f};
  float DropGoBackTime = 0.5f;
  engine::LuaFunction StartDragFunc;
  engine::LuaRef StartFuncParam1;
  engine::LuaFunction DestroyFunc;
  engine::LuaRef DestroyFuncParam1, DestroyFuncParam2;
  engine::LuaFunction DistanceFunc;
  engine::LuaRef DistanceFuncParam1, DistanceFuncParam2;
  engine::LuaFunction MouseUpFunc;
  engine::LuaRef MouseUpParam;
  bool isTrigger = false;
  engine::LuaFunction DragUpFunc;

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  // Public: scripts may run the enabling step themselves.
  void OnEnable() override { isTrigger = false; }

 private:
  engine::Transform& Target();

  engine::Ref<engine::RectTransform> target;
  engine::Vector3 startPos{0.f};
  bool isDragStart = false;
};
