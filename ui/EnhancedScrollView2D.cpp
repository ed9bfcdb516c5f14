/*
 * Runs a UI carousel whose children form a fixed ring of ids, with a hidden spare at either end of
 * the visible slots. InitItems must come first: it assigns slots and data indices, and without it
 * StartScroll returns. StartScroll fills and shows the spare that will enter and starts the
 * tweens; Update counts the time and calls EndStep, which passes the spare roles on, reorders the
 * siblings and snaps the geometry. EndStep may start a further step, for an item click several
 * slots away or to pass ring entries beyond the data.
 */
#include "ui/EnhancedScrollView2D.h"

#include "engine/anim/ValueTween.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"

#include <algorithm>

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kSwipePixels = 10;

RectTransform* RectOf(const engine::Ref<GameObject>& o) {
  GameObject* g = o.Get();
  return g ? g->GetComponent<RectTransform>() : nullptr;
}

// The pointer now: the first touch, or the mouse on a desktop without touches.
Vector2 PointerPosition() {
  engine::Input* input = engine::Input::Current();
  if (!input) return Vector2(0.f);
  return input->TouchCount() > 0 ? input->GetTouch(0).position : input->MousePosition();
}

}  // namespace

void EnhancedScrollView2D::ListenToScrollRect() {
  ReScrollRect* r = scrollRect.Get();
  if (!r) return;
  // The scroll view may outlive the carousel: the callbacks hold a handle.
  engine::Ref<EnhancedScrollView2D> self(this);
  r->OnPointerDown = [self] {
    if (EnhancedScrollView2D* c = self.Get()) c->OnDragBegin();
  };
  r->OnPointerUp = [self] {
    if (EnhancedScrollView2D* c = self.Get()) c->OnDragEnd();
  };
}

void EnhancedScrollView2D::InitItems(int mCount) {
  items.clear();
  viewItems.clear();
  topItem = bottomItem = nullptr;
  dataCount = mCount;
  GameObject& self = GetGameObject();
  const int c = static_cast<int>(self.ChildCount());
  items.reserve(static_cast<size_t>(c));  // viewItems point into it
  for (int p = 0; p < c; ++p) {
    ScrollItem item;
    item.id = p;
    // The first and last child become spares and the others count downwards: with 7 children, p =
    // 1 gets index 4 and p = 5 gets 0. Reversing viewItems afterwards puts index 0 into slot 0.
    item.viewIndex = p == 0 || p == c - 1 ? -1 : c - 2 - p;
    item.mine = self.GetChild(static_cast<size_t>(p));
    item.leftNeighbor = self.GetChild(static_cast<size_t>((p - 1 + c) % c));
    item.rightNeighbor = self.GetChild(static_cast<size_t>((p + 1) % c));
    items.push_back(item);
    if (item.viewIndex != -1) {
      viewItems.push_back(&items.back());
      onInitializeItemLua.CallWithSelf(mSelf, item.mine.Get(), item.viewIndex);
    }
  }
  std::reverse(viewItems.begin(), viewItems.end());
  for (ScrollItem* v : viewItems)
    if (RectTransform* r = RectOf(v->mine)) viewParams.push_back({r->anchoredPosition(), r->sizeDelta()});
  Selected(true);
  if (c == 0) return;
  topItem = &items.back();
  bottomItem = &items.front();
  if (RectTransform* r = RectOf(topItem->mine)) topAnchorPos = r->anchoredPosition();
  if (RectTransform* r = RectOf(bottomItem->mine)) bottomAnchorPos = r->anchoredPosition();
  topItem->mine->SetActive(false);
  bottomItem->mine->SetActive(false);
}

void EnhancedScrollView2D::Selected(bool isSelect) {
  if (selectIndex < 0 || selectIndex >= static_cast<int>(viewItems.size())) return;
  ScrollItem* s = viewItems[static_cast<size_t>(selectIndex)];
  onItemSelectedLua.CallWithSelf(mSelf, s->mine.Get(), s->viewIndex, isSelect);
}

// The ring has at least viewCount entries. With dataCount 3 and viewCount 5 it runs from 0 to 4,
// so Positive after 4 gives 0 and Negative before 0 gives 4.
int EnhancedScrollView2D::NextIndex(ViewMoveType type) const {
  const int m = std::max(dataCount, viewCount);
  if (viewItems.empty()) return 0;
  if (type == ViewMoveType::Positive) {
    int last = viewItems.back()->viewIndex;
    return last >= m - 1 ? 0 : last + 1;
  }
  int first = viewItems.front()->viewIndex;
  return first <= 0 ? m - 1 : first - 1;
}

void EnhancedScrollView2D::StartScroll(ViewMoveType type) {
  if ((type == ViewMoveType::Negative && shouldFilter) || isMove) return;
  if (!topItem || !bottomItem) return;
  moveType = type;
  // Positive moves items to their right neighbour's place, so bottomItem, the first child, enters
  // at the last slot. It is filled with the index EndStep will compute again, which matches
  // because viewItems stays unchanged during the step.
  ScrollItem* spare = type == ViewMoveType::Positive ? bottomItem : topItem;
  onInitializeItemLua.CallWithSelf(mSelf, spare->mine.Get(), NextIndex(type));
  Selected(false);
  if (GameObject* s = spare->mine.Get()) s->SetActive(true);
  const float seconds = StepDuration();
  for (ScrollItem& item : items) {
    RectTransform* rect = RectOf(item.mine);
    RectTransform* target = RectOf(type == ViewMoveType::Positive ? item.rightNeighbor : item.leftNeighbor);
    if (!rect || !target) continue;
    const Vector3 scale = target->GetGameObject().GetTransform().LocalScale();
    engine::Transform& t = rect->GetGameObject().GetTransform();
    engine::Vector2Tween::To(
        rect->GetGameObject(), [rect] { return rect->anchoredPosition(); },
        [rect](const Vector2& p) { rect->SetAnchoredPosition(p); }, target->anchoredPosition(), seconds);
    engine::Vector3Tween::To(
        rect->GetGameObject(), [&t] { return t.LocalScale(); }, [&t](const Vector3& s) { t.SetLocalScale(s); },
        Vector3(scale.x, scale.y, 0), seconds);
  }
  isMove = true;
}

void EnhancedScrollView2D::Update() {
  if (!isMove) return;
  moveTime += static_cast<float>(GetEngine().Time().unscaledDeltaTime);
  if (moveTime > StepDuration()) EndStep();
}

void EnhancedScrollView2D::EndStep() {
  isMove = false;
  ++mCounter;
  moveTime = 0;
  const int c = static_cast<int>(items.size());
  // With 7 items, the first Positive step takes topItem from id 6 to 5, the item leaving slot 0,
  // and bottomItem from 0 to 6, the former topItem.
  auto step = [&](ScrollItem* item) {
    int id = moveType == ViewMoveType::Positive ? (item->id == 0 ? c - 1 : item->id - 1)
                                                : (item->id == c - 1 ? 0 : item->id + 1);
    return &items[static_cast<size_t>(id)];
  };
  topItem = step(topItem);
  bottomItem = step(bottomItem);
  for (ScrollItem* spare : {topItem, bottomItem}) {
    spare->viewIndex = -1;
    if (GameObject* o = spare->mine.Get()) o->SetActive(false);
  }
  for (ScrollItem& item : items) {
    GameObject* o = item.mine.Get();
    if (!o) continue;
    int sibling = o->SiblingIndex();
    item.targetSibling = moveType == ViewMoveType::Positive ? (sibling == c - 1 ? 0 : sibling + 1)
                                                            : (sibling == 0 ? c - 1 : sibling - 1);
    // An active item without an index is the spare that has just entered; the two new spares were
    // switched off above.
    if (o->ActiveSelf() && item.viewIndex == -1) {
      item.viewIndex = NextIndex(moveType);
      GameObject* first = viewItems.empty() ? nullptr : viewItems.front()->mine.Get();
      // After a Positive step the front item has become a spare and is inactive, so it is dropped
      // and the newcomer appended. After a Negative step the front is still active, and the last
      // item makes way instead.
      if (first && first->ActiveSelf()) {
        viewItems.pop_back();
        viewItems.insert(viewItems.begin(), &item);
      } else if (!viewItems.empty()) {
        viewItems.erase(viewItems.begin());
        viewItems.push_back(&item);
      }
    }
  }
  // StartScroll reports a leaving entry at every step, but the arrival is reported after the last
  // one, when viewItems already holds the new order.
  if (mCounter == mInterval) Selected(true);
  // The children take their target positions in one pass: placing each at its target index in rising
  // order gives exactly the target order.
  std::vector<GameObject*> order(static_cast<size_t>(c), nullptr);
  for (ScrollItem& item : items)
    if (item.targetSibling >= 0 && item.targetSibling < c)
      order[static_cast<size_t>(item.targetSibling)] = item.mine.Get();
  for (int k = 0; k < c; ++k)
    if (GameObject* o = order[static_cast<size_t>(k)]) o->SetSiblingIndex(k);
  // Snapping to the stored geometry keeps tween remainders from adding up over many steps. Sizes
  // are not tweened and change here.
  if (RectTransform* r = RectOf(topItem->mine)) r->SetAnchoredPosition(topAnchorPos);
  if (RectTransform* r = RectOf(bottomItem->mine)) r->SetAnchoredPosition(bottomAnchorPos);
  for (size_t k = 0; k < viewItems.size() && k < viewParams.size(); ++k) {
    if (RectTransform* r = RectOf(viewItems[k]->mine)) {
      r->SetAnchoredPosition(viewParams[k].anchorPos);
      r->SetSizeDelta(viewParams[k].size);
    }
  }
  if (mCounter < mInterval) {
    StartRoutine(NextStepAtEndOfFrame());
    return;
  }
  // Reset before a possible skip, which then runs as a single step at full duration. With 3 data
  // entries in a ring of 5, a Positive step that brings index 3 into slot 0 goes on past 4 to 0.
  mInterval = 1;
  mCounter = 0;
  // Ring entries beyond the data are skipped; with no data there is nothing to skip to.
  if (dataCount > 0 && !viewItems.empty() && viewItems.front()->viewIndex >= dataCount) StartScroll(moveType);
}

engine::Routine EnhancedScrollView2D::NextStepAtEndOfFrame() {
  co_await engine::EndOfFrame();
  StartScroll(moveType);
}

// A Positive step lowers an item's slot by one. Going from slot 3 to selectIndex 1 sets mInterval
// to 2, and with the default fields the two steps take 0.3 / 2 = 0.15 s each. A click on the
// selected slot starts nothing.
void EnhancedScrollView2D::OnItemClicked(const std::string& itemName) {
  if (isMove) return;
  for (size_t k = 0; k < viewItems.size(); ++k) {
    GameObject* o = viewItems[k]->mine.Get();
    if (!o || o->Name() != itemName) continue;
    const int slot = static_cast<int>(k);
    if (slot > selectIndex) {
      mInterval = slot - selectIndex;
      StartScroll(ViewMoveType::Positive);
    } else if (slot < selectIndex) {
      mInterval = selectIndex - slot;
      StartScroll(ViewMoveType::Negative);
    }
    return;
  }
}

void EnhancedScrollView2D::OnDragBegin() { dragBeginPos = PointerPosition(); }

// A position of (0, 0) counts as unset, which is also what PointerPosition returns without an
// input. A move of exactly 10 pixels is not yet a swipe.
void EnhancedScrollView2D::OnDragEnd() {
  dragEndPos = PointerPosition();
  if (dragBeginPos == Vector2(0.f) || dragEndPos == Vector2(0.f)) return;
  const Vector2 d = dragEndPos - dragBeginPos;
  if (m_dirType == ScrollDirType::Vertical) {
    if (d.y > kSwipePixels) StartScroll(ViewMoveType::Positive);
    else if (d.y < -kSwipePixels) StartScroll(ViewMoveType::Negative);
  } else {
    if (d.x > kSwipePixels) StartScroll(ViewMoveType::Negative);
    else if (d.x < -kSwipePixels) StartScroll(ViewMoveType::Positive);
  }
  dragBeginPos = dragEndPos = Vector2(0.f);
}
