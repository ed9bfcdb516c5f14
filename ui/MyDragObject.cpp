/*
 * Turns pointer drags into moves of one element and calls into scripts. The start position is
 * saved when the drag begins, currPos records the moves, and the release reports currPos before
 * putting the element back. Which of these steps run depends on the script functions that are set.
 */
#include "ui/MyDragObject.h"

#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/script/VectorValues.h"
#include "ui/UIManager.h"

using engine::Vector3;

namespace {

// Before the UI root has measured the screen its scales read 0: such a scale counts as 1, so a drag never
// moves the element to an infinite position.
float Scale(float s) { return s > 0 ? s : 1.f; }

}  // namespace

engine::Transform& MyDragObject::Target() {
  // Fetched on first use and again whenever the handle is empty.
  if (!target) target = engine::RectTransform::Ensure(GetGameObject());
  return target->GetTransform();
}

void MyDragObject::OnBeginDrag(engine::PointerEventData&) {
  startPos = Target().LocalPosition();
  isDragStart = true;
  StartDragFunc.Call(StartFuncParam1);
}

void MyDragObject::OnDrag(engine::PointerEventData& eventData) {
  engine::Transform& t = Target();
  if (DragUpFunc) {
    // Dividing by the screen scale turns pixels into UI units: a delta of 30 at scale 1.5 moves
    // the element by 20.
    t.SetLocalPosition(t.LocalPosition() + Vector3(eventData.delta.x / Scale(UIManager::ScreenWidthScale()),
                                                   eventData.delta.y / Scale(UIManager::ScreenHeightScale()), 0));
    currPos = t.LocalPosition();
  }
  if (DistanceFunc) {
    t.SetLocalPosition(t.LocalPosition() + Vector3(0, 1, 0));
    currPos = t.LocalPosition();
  }
  Vector3 p = t.LocalPosition();
  // Pins the height after each drag step; currPos was taken earlier, so its y can differ from the
  // element's.
  t.SetLocalPosition({p.x, 60, p.z});
}

void MyDragObject::OnEndDrag(engine::PointerEventData&) {
  if (DestroyFunc && !isTrigger) {
    DestroyFunc.Call(DestroyFuncParam1, DestroyFuncParam2);
    isTrigger = true;
  }
  if (DragUpFunc) {
    DragUpFunc.Call(currPos);
    Target().SetLocalPosition(startPos);
  }
  if (DistanceFunc) {
    DistanceFunc.Call(currPos, DistanceFuncParam1, DistanceFuncParam2);
    Target().SetLocalPosition(startPos);
  }
}

void MyDragObject::OnPointerUp(engine::PointerEventData&) {
  // Shares isTrigger with DestroyFunc, so whichever fires first blocks the other until the next
  // enable.
  if (MouseUpFunc && !isTrigger) {
    MouseUpFunc.Call(MouseUpParam);
    isTrigger = true;
  }
}
