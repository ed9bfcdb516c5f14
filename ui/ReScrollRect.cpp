/*
 * Forwards drag and pointer-exit events to optional callbacks. The three drag handlers let the
 * base scroll rect act first, so a callback sees the scroll state already updated.
 */
#include "ui/ReScrollRect.h"

namespace {

// Copies first: a callback may replace itself while it runs.
template <class Plain, class WithParam>
void Report(const Plain& plain, const WithParam& withParam, const engine::PointerEventData& data) {
  if (plain) {
    Plain call = plain;
    call();
  }
  if (withParam) {
    WithParam call = withParam;
    call(data);
  }
}

}  // namespace

void ReScrollRect::OnBeginDrag(engine::PointerEventData& data) {
  ScrollRect::OnBeginDrag(data);
  Report(OnPointerDown, OnPointerDownWithParam, data);
}

void ReScrollRect::OnEndDrag(engine::PointerEventData& data) {
  ScrollRect::OnEndDrag(data);
  Report(OnPointerUp, OnPointerUpWithParam, data);
}

void ReScrollRect::OnDrag(engine::PointerEventData& data) {
  ScrollRect::OnDrag(data);
  Report(OnPointerDrag, OnPointerDragWithParam, data);
}

// No base call here: the exit event comes from the separate handler interface, not from the scroll
// rect.
void ReScrollRect::OnPointerExit(engine::PointerEventData& data) { Report(OnExit, OnExitWithParam, data); }
