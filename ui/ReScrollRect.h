#pragma once

#include "engine/canvas/ScrollRect.h"

#include <functional>

// The scroll rect that also reports drag begin, drag, drag end and the pointer leaving it. Each report runs
// after the scroll rect's own handling, the plain callback before the one with the event; unset ones are
// skipped. Begin and end report a drag only, never a bare press or release.
class ReScrollRect : public engine::ScrollRect, public engine::PointerExitHandler {
 public:
  using OnScrollBeginDrag = std::function<void()>;
  using OnScrollBeginDragWithParam = std::function<void(const engine::PointerEventData&)>;
  using OnScrollEndDrag = std::function<void()>;
  using OnScrollEndDragWithParam = std::function<void(const engine::PointerEventData&)>;
  using OnScrollDrag = std::function<void()>;
  using OnScrollDragWithParam = std::function<void(const engine::PointerEventData&)>;
  using OnScrollExit = std::function<void()>;
  using OnScrollExitWithParam = std::function<void(const engine::PointerEventData&)>;

  OnScrollBeginDrag OnPointerDown;
  OnScrollBeginDragWithParam OnPointerDownWithParam;
  OnScrollEndDrag OnPointerUp;
  OnScrollEndDragWithParam OnPointerUpWithParam;
  OnScrollDrag OnPointerDrag;
  OnScrollDragWithParam OnPointerDragWithParam;
  OnScrollExit OnExit;
  OnScrollExitWithParam OnExitWithParam;

  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;
};
