#pragma once

#include "engine/canvas/EventHandlers.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/core/Component.h"

#include <functional>

// A hand card that reports clicks and hovering to the scripts; a click also reaches what lies below the card.
class ClickHandCard : public engine::Component,
                      public engine::PointerEnterHandler,
                      public engine::PointerExitHandler,
                      public engine::PointerDownHandler,
                      public engine::PointerUpHandler,
                      public engine::PointerClickHandler {
 public:
  using Callback = std::function<void(int, int)>;
  const char* TypeName() const override { return "ClickHandCard"; }

  Callback OnPointerClickFun;
  int OnPointerClickParam1 = 0;
  int OnPointerClickParam2 = 0;
  engine::Ref<engine::GameObject> receivingObject;  // shown while the pointer is over the card
  Callback OnPointerEnterFun;
  int OnPointerEnterParam1 = 0;
  int OnPointerEnterParam2 = 0;
  Callback OnPointerExitFun;
  int OnPointerExitParam1 = 0;
  int OnPointerExitParam2 = 0;

  void OnEnable() override;
  void OnPointerEnter(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;
  void OnPointerDown(engine::PointerEventData&) override {}
  void OnPointerUp(engine::PointerEventData&) override {}
  // Passes the click below the card (a submit, then a click), then calls OnPointerClickFun.
  void OnPointerClick(engine::PointerEventData& data) override;

 protected:
  // Also hidden at the start: a highlight given after the component was added missed its first enable.
  void Start() override { OnEnable(); }
};

// A card that a drag takes out of its (scrolling) hand: the card itself or a copy follows the pointer over
// drop targets until the drag ends. A drag along a disallowed axis goes to the hand's scroll view instead.
class DragHandCard : public engine::Component,
                     public engine::PointerDownHandler,
                     public engine::PointerUpHandler,
                     public engine::BeginDragHandler,
                     public engine::DragHandler,
                     public engine::EndDragHandler {
 public:
  const char* TypeName() const override { return "DragHandCard"; }

  engine::Ref<engine::GameObject> m_DraggingIcon;
  bool hasScroll = false;
  bool isDragX = true;
  bool isDragY = true;
  float minDragOffset = 1;        // pixels along an allowed axis before the card is taken
  float maxConstraintOffset = 2;  // pixels across it that hand the drag to the scroll view
  bool isSelf = false;
  engine::Vector2 beginPos{0.f};
  bool isCanDrag = false;
  engine::Ref<engine::RectTransform> m_Parent;
  float clickDownTime = 0;
  bool isClick = false;
  float timeDelay = 0.5f;  // kept for the scripts
  bool isDragItem = false;
  int DragParam = 0;
  int DropParam = 0;
  std::function<void(int, int, engine::GameObject*)> DragBeginFun;
  std::function<void(int, int)> DragEndFun;
  std::function<void(int, int)> OnDragStay;

  void SetParent(engine::RectTransform* parent) { m_Parent = parent; }
  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

 protected:
  void Update() override;

 private:
  // Whether the pointer's way from `beginPos` lets the card take the drag.
  bool AxisTest(const engine::Vector2& pointer) const;
  void TakeCard(engine::PointerEventData& data);
  void MoveUnderPointer(engine::PointerEventData& data);
  // The scroll view on the card's great-grandparent, looked up once; null when there is none.
  engine::ScrollRect* Scroll();

  engine::Ref<engine::ScrollRect> m_grandRect;
  bool grandLooked_ = false;
};

// A drop target for dragged cards: highlighted while a taken card is over it, reporting the drop.
class DropHandCard : public engine::Component,
                     public engine::PointerEnterHandler,
                     public engine::PointerExitHandler,
                     public engine::DropHandler {
 public:
  using Callback = std::function<void(int, int)>;
  const char* TypeName() const override { return "DropHandCard"; }

  engine::Ref<engine::GameObject> receivingObject;
  Callback GetDropFun;
  int DropParam = 0;
  Callback OnPointerEnterFun;
  int OnPointerEnterParam1 = 0;
  int OnPointerEnterParam2 = 0;
  Callback OnPointerExitFun;
  int OnPointerExitParam1 = 0;
  int OnPointerExitParam2 = 0;

  void OnEnable() override;
  void OnPointerEnter(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;
  void OnDrop(engine::PointerEventData& data) override;

 protected:
  void Start() override { OnEnable(); }

 private:
  // The card whose taken drag the pointer carries, or null.
  static DragHandCard* DraggedCard(const engine::PointerEventData& data);
};
