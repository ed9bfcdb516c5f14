/*
 * Compares the panel's size on every Update with the one last acted on, `initSize`, and scales the
 * listed objects by the ratio of the two. Awake has to record the first size, as a zero one is
 * never divided by.
 */
#include "ui/AdjustRotateUIObj.h"

#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"

void AdjustRotateUIObj::Awake() {
  curRt = GetGameObject().GetComponent<engine::RectTransform>();
  if (engine::RectTransform* rt = curRt.Get()) initSize = rt->rect().Size();
  for (auto* list : {&horObjs, &verObjs})
    for (UIRotateObj& o : *list)
      if (engine::RectTransform* rt = o.uiRt.Get()) o.initSize = rt->rect().Size();
}

void AdjustRotateUIObj::Update() {
  engine::RectTransform* panel = curRt.Get();
  if (!panel) return;
  engine::Vector2 size = panel->rect().Size();
  // A width going from 1000 to 500 gives 0.5, so a height of 80 becomes 40.
  if (size.x != initSize.x && !horObjs.empty() && initSize.x != 0) {
    float ratio = size.x / initSize.x;
    for (UIRotateObj& o : horObjs)
      if (engine::RectTransform* rt = o.uiRt.Get())
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, ratio * rt->rect().height);
    // Stored so that a change is applied once, not again on every frame.
    initSize = size;
  }
  if (size.y != initSize.y && !verObjs.empty() && initSize.y != 0) {
    float ratio = size.y / initSize.y;
    for (UIRotateObj& o : verObjs)
      if (engine::RectTransform* rt = o.uiRt.Get()) {
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, ratio * rt->rect().width);
        // Puts the height back to the one Awake recorded, so only the width follows the panel.
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, o.initSize.y);
      }
    initSize = size;
  }
}
