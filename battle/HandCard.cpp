/*
 * Turns pointer events on hand cards into script callbacks and moves a dragged card over its drop
 * targets. A drag starts in OnBeginDrag, and OnDrag sends it to the scroll view until AxisTest
 * accepts it; from then on TakeCard's icon follows the pointer. Drop targets recognise such a drag
 * by the card's m_DraggingIcon, which OnEndDrag resets. Callbacks may be left empty, as CallIfSet
 * skips those.
 */
#include "battle/HandCard.h"

#include "engine/canvas/CanvasGroup.h"
#include "engine/canvas/EventSystem.h"
#include "engine/canvas/UICopy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <cmath>
#include <vector>

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool show) {
  if (engine::GameObject* o = object.Get()) o->SetActive(show);
}

// Hands one event to what lies below the card: every object under the pointer from the card on (topmost
// first), except the card.
void PassBelow(engine::GameObject& card, engine::PointerEventData& data, engine::ExecuteEvents::Kind kind) {
  engine::EventSystem* events = engine::EventSystem::current();
  if (!events) return;
  std::vector<engine::RaycastResult> hits;
  events->RaycastAll(data, hits);
  // Stays false when the raycast does not return the card itself, and then nothing is sent.
  bool below = false;
  for (const engine::RaycastResult& hit : hits) {
    engine::GameObject* o = hit.gameObject.Get();
    if (o == &card) below = true;
    else if (below && o) engine::ExecuteEvents::Send(o, data, kind);
  }
}

template <class F, class... A>
void CallIfSet(const F& f, A... args) {
  if (f) f(args...);
}

}  // namespace

void ClickHandCard::OnEnable() { Show(receivingObject, false); }

void ClickHandCard::OnPointerEnter(engine::PointerEventData&) {
  Show(receivingObject, true);
  CallIfSet(OnPointerEnterFun, OnPointerEnterParam1, OnPointerEnterParam2);
}

void ClickHandCard::OnPointerExit(engine::PointerEventData&) {
  Show(receivingObject, false);
  CallIfSet(OnPointerExitFun, OnPointerExitParam1, OnPointerExitParam2);
}

void ClickHandCard::OnPointerClick(engine::PointerEventData& data) {
  PassBelow(GetGameObject(), data, engine::ExecuteEvents::Kind::Submit);
  PassBelow(GetGameObject(), data, engine::ExecuteEvents::Kind::Click);
  CallIfSet(OnPointerClickFun, OnPointerClickParam1, OnPointerClickParam2);
}

void DragHandCard::Update() {
  if (isClick) clickDownTime += static_cast<float>(GetEngine().Time().deltaTime);
}

void DragHandCard::OnPointerDown(engine::PointerEventData&) { isClick = true; }

void DragHandCard::OnPointerUp(engine::PointerEventData&) {
  isClick = false;
  clickDownTime = 0;
}

engine::ScrollRect* DragHandCard::Scroll() {
  // The flag is set whatever the result, so a missing scroll view is not searched for again, and a
  // card that TakeCard moves to another parent keeps the view found first.
  if (!grandLooked_) {
    grandLooked_ = true;
    engine::GameObject* o = &GetGameObject();
    for (int up = 0; up < 3 && o; ++up) o = o->Parent();
    if (o) m_grandRect = o->GetComponent<engine::ScrollRect>();
  }
  return m_grandRect.Get();
}

void DragHandCard::OnBeginDrag(engine::PointerEventData& data) {
  beginPos = data.position;
  if (hasScroll)
    if (engine::ScrollRect* scroll = Scroll()) scroll->OnBeginDrag(data);
}

bool DragHandCard::AxisTest(const engine::Vector2& pointer) const {
  // With both axes allowed the first drag event takes the card, whatever minDragOffset says.
  if (isDragX && isDragY) return true;
  float dx = std::fabs(pointer.x - beginPos.x), dy = std::fabs(pointer.y - beginPos.y);
  float moved = 0;
  if (isDragX) {
    // With only X allowed and the default limits, a move of (5, 1) passes, while (5, 3) fails
    // because 3 reaches the limit of 2 across the axis.
    if (dy >= maxConstraintOffset) return false;
    moved = dx;
  }
  if (isDragY) {
    if (dx >= maxConstraintOffset) return false;
    moved = dy;
  }
  return moved >= minDragOffset;
}

void DragHandCard::OnDrag(engine::PointerEventData& data) {
  if (!isCanDrag) {
    // Measured from beginPos on each event until it passes; the answer then holds until OnEndDrag,
    // so later sideways movement does not give the card back.
    isCanDrag = AxisTest(data.position);
    if (!isCanDrag) {
      if (hasScroll)
        if (engine::ScrollRect* scroll = Scroll()) scroll->OnDrag(data);
      return;
    }
  }
  if (!m_DraggingIcon) TakeCard(data);
  MoveUnderPointer(data);
  isDragItem = true;
  CallIfSet(OnDragStay, DragParam, DropParam);
}

void DragHandCard::TakeCard(engine::PointerEventData& data) {
  engine::GameObject& card = GetGameObject();
  engine::GameObject* icon = isSelf ? &card : engine::CopyUIObject(card, nullptr);
  if (!icon) return;
  engine::GameObject* parent = m_Parent ? &m_Parent->GetGameObject() : &card;
  // The card itself cannot go under itself: without a parent given it stays where it is.
  if (parent != icon) icon->SetParent(parent, false);
  icon->SetAsLastSibling();
  engine::CanvasGroup* group = icon->GetComponent<engine::CanvasGroup>();
  if (!group) group = icon->AddComponent<engine::CanvasGroup>();
  // The icon lies under the pointer; if it caught raycasts, the drop targets below would get no
  // enter or drop events.
  group->blocksRaycasts = false;
  m_DraggingIcon = icon;
  // Placed before DragBeginFun, so the callback finds the icon already under the pointer.
  MoveUnderPointer(data);
  if (isSelf && hasScroll) hasScroll = false;
  CallIfSet(DragBeginFun, DragParam, DropParam, icon);
}

void DragHandCard::MoveUnderPointer(engine::PointerEventData& data) {
  engine::GameObject* icon = m_DraggingIcon.Get();
  if (!icon) return;
  engine::RectTransform* rect = engine::RectTransform::Ensure(*icon);
  rect->SetAnchorMin({0.5f, 0.5f});
  rect->SetAnchorMax({0.5f, 0.5f});
  // With the pivot in the middle, the position set below puts the icon's centre on the pointer. If
  // the screen point cannot be converted, the icon stays where it was.
  rect->SetPivot({0.5f, 0.5f});
  engine::Vector3 world{0.f};
  if (engine::RectTransform::ScreenPointToWorldPointInRectangle(*rect, data.position, data.pressEventCamera, world))
    icon->GetTransform().SetPosition(world);
}

void DragHandCard::OnEndDrag(engine::PointerEventData& data) {
  engine::GameObject* dragged = nullptr;
  if (isDragItem) {
    // Called while m_DraggingIcon is still set, so the callback can reach the icon.
    CallIfSet(DragEndFun, DragParam, DropParam);
    dragged = m_DraggingIcon.Get();
    m_DraggingIcon.Reset();
    isDragItem = false;
  } else if (hasScroll) {
    if (engine::ScrollRect* scroll = Scroll()) scroll->OnEndDrag(data);
  }
  beginPos = engine::Vector2(0.f);
  if (isSelf && !hasScroll) hasScroll = true;
  isCanDrag = false;
  // Last: with `isSelf` this destroys the card itself (at once when no frame is running).
  if (dragged) GetEngine().Destroy(dragged);
}

void DropHandCard::OnEnable() { Show(receivingObject, false); }

DragHandCard* DropHandCard::DraggedCard(const engine::PointerEventData& data) {
  engine::GameObject* dragged = data.pointerDrag.Get();
  DragHandCard* card = dragged ? dragged->GetComponent<DragHandCard>() : nullptr;
  // A drag that is still scrolling the hand has no icon and therefore does not count.
  return card && card->m_DraggingIcon ? card : nullptr;
}

void DropHandCard::OnPointerEnter(engine::PointerEventData& data) {
  DragHandCard* card = DraggedCard(data);
  if (!card) return;
  Show(receivingObject, true);
  CallIfSet(OnPointerEnterFun, card->DragParam, card->DropParam);
}

void DropHandCard::OnPointerExit(engine::PointerEventData& data) {
  // Hidden without asking for a card, because the drag may have ended since the pointer came in.
  Show(receivingObject, false);
  if (DragHandCard* card = DraggedCard(data)) CallIfSet(OnPointerExitFun, card->DragParam, card->DropParam);
}

void DropHandCard::OnDrop(engine::PointerEventData& data) {
  Show(receivingObject, false);
  // The drop has to arrive before the card's OnEndDrag, which resets the icon and would make
  // DraggedCard return null.
  if (DragHandCard* card = DraggedCard(data)) CallIfSet(GetDropFun, card->DragParam, card->DropParam);
}
