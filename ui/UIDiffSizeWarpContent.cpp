/*
 * Lays out rows of differing sizes along one axis and keeps pooled row objects for the entries
 * near the view. The shared state is offsets_: Rebuild and AddItem fill it from lstData,
 * FirstVisible and MaxRowsInView search it, and Show reads a row's position from it, so it must be
 * current before ResizeContent or UpdateWindow runs. The first AddItem calls Initialize, which
 * hooks the scroll rect. Scrolling then moves the window, and lifting the pointer leads through
 * PullCheck and Load to Insert, which splices a queued batch into the list.
 */
#include "ui/UIDiffSizeWarpContent.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/canvas/ScrollRect.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "ui/RecyclingRows.h"

#include <algorithm>
#include <cmath>

using engine::Vector2;

ReScrollRect* UIDiffSizeWarpContent::Scroll() {
  if (!scrollRect) scrollRect = GetGameObject().GetComponent<ReScrollRect>();
  return scrollRect.Get();
}

engine::RectTransform* UIDiffSizeWarpContent::Content() const { return content.Get(); }

float UIDiffSizeWarpContent::AxisSize(const ListItemData& e) const {
  return layout == Layout::Vertical ? e.itemSize.y : e.itemSize.x;
}

float UIDiffSizeWarpContent::ViewLength() const {
  return layout == Layout::Vertical ? scrollRectSize.y : scrollRectSize.x;
}

// Runs at the first AddItem and again from ClearItems, leaving no entries, content rewound to the
// start and the pool ready for reuse. Entries still queued in lstTopData and lstBottomData stay
// there.
void UIDiffSizeWarpContent::Initialize() {
  ReScrollRect* scroll = Scroll();
  if (!scroll) {
    engine::LogError("UIDiffSizeWarpContent needs a ReScrollRect on " + Name());
    return;
  }
  if (!content) content = scroll->content();
  // The handlers are kept by the scroll rect, so they hold a Ref and check it instead of capturing
  // this, which could be gone by the time they run.
  engine::Ref<UIDiffSizeWarpContent> self(this);
  // Without this a second run would add a second listener. It also removes listeners that other
  // code put on the same event.
  scroll->onValueChanged.RemoveAllListeners();
  scroll->onValueChanged.AddListener([self](Vector2) {
    UIDiffSizeWarpContent* list = self.Get();
    if (!list) return;
    // The window depends on the first visible entry alone, so scroll steps that stay within one
    // entry do no work.
    int f = list->FirstVisible();
    if (f >= 0 && f != list->lastStartInex) {
      list->UpdateWindow();
      list->lastStartInex = f;
    }
  });
  scroll->OnPointerDownWithParam = [self](const engine::PointerEventData& d) {
    if (UIDiffSizeWarpContent* list = self.Get()) list->dragBeginPos = d.position;
  };
  scroll->OnPointerUpWithParam = [self](const engine::PointerEventData& d) {
    if (UIDiffSizeWarpContent* list = self.Get()) {
      list->dragEndPos = d.position;
      list->PullCheck();
    }
  };
  bool vertical = layout == Layout::Vertical;
  scroll->vertical = vertical;
  scroll->horizontal = !vertical;
  engine::RectTransform* rect = content.Get();
  if (rect) {
    Vector2 p = rect->anchoredPosition();
    (vertical ? p.y : p.x) = 0;
    rect->SetAnchoredPosition(p);
  }
  engine::RectTransform* view =
      scroll->viewport() ? scroll->viewport() : GetGameObject().GetComponent<engine::RectTransform>();
  scrollRectSize = view ? view->rect().Size() : Vector2(0.f);
  // Must come before clear(), which drops the references through which the rows are released.
  ReleaseRows();
  lstData.clear();
  Rebuild();
  if (!m_kItemPool) {
    if (itemPrefab && rect)
      m_kItemPool = RecyclingRows::MakePool(*itemPrefab, InstanceId(), rect->GetGameObject(), m_sPoolName);
  } else {
    m_kItemPool->UnSpawnAll();
  }
}

// Sizes 100 and 50 with spacing 10 give 0, 110, 170. There is one sum more than there are entries,
// so back() is the total length, trailing gap included, and is 0 for an empty list.
void UIDiffSizeWarpContent::Rebuild() {
  float s = layout == Layout::Vertical ? spacing.y : spacing.x;
  offsets_.resize(lstData.size() + 1);
  offsets_[0] = 0;
  for (size_t i = 0; i < lstData.size(); ++i) offsets_[i + 1] = offsets_[i] + AxisSize(lstData[i]) + s;
}

void UIDiffSizeWarpContent::ResizeContent() {
  engine::RectTransform* rect = content.Get();
  if (!rect) return;
  float total = offsets_.back();
  rect->SetSizeDelta(layout == Layout::Vertical ? Vector2(scrollRectSize.x, total) : Vector2(total, scrollRectSize.y));
}

// Counts the sums that the scroll has passed. With rows of 100, spacing 10 and sums 0, 110, 220,
// 330, a vertical scroll of 230 gives limit 220, which 110 and 220 satisfy, so entry 2 is first;
// at 229 it is still entry 1.
int UIDiffSizeWarpContent::FirstVisible() const {
  engine::RectTransform* rect = content.Get();
  int n = static_cast<int>(lstData.size());
  if (!rect || n == 0) return 0;
  float s = layout == Layout::Vertical ? spacing.y : spacing.x;
  // Entries whose running sum (started at +s, or −s across) is at most the scrolled distance.
  float limit = layout == Layout::Vertical ? rect->anchoredPosition().y - s : -rect->anchoredPosition().x + s;
  auto it = std::upper_bound(offsets_.begin() + 1, offsets_.end(), limit);
  int count = static_cast<int>(it - (offsets_.begin() + 1));
  // A position beyond the last entry falls back to entry 0, so the result is a valid index
  // whenever the list has entries.
  return count >= n ? 0 : count;
}

// Measures from the start of entry first, not from the scroll position. With rows of 100, spacing
// 10, a view of 300 and first 0, the first sum to reach 300 is 330 at index 3, so 3 rows are
// counted and 4 returned. Near the end of the list the count is capped at the entries left.
int UIDiffSizeWarpContent::MaxRowsInView(int first) const {
  int n = static_cast<int>(lstData.size());
  // The entry that crosses the end of the view is counted, then one more.
  auto it = std::lower_bound(offsets_.begin() + first + 1, offsets_.end(),
                             offsets_[static_cast<size_t>(first)] + ViewLength());
  int counted = std::min(static_cast<int>(it - offsets_.begin()) - first, n - first);
  return counted + 1;
}

int UIDiffSizeWarpContent::RowsToShow(int first) const {
  return std::min(MaxRowsInView(first), static_cast<int>(lstData.size()) - first);
}

void UIDiffSizeWarpContent::UpdateWindow() {
  int n = static_cast<int>(lstData.size());
  int f = FirstVisible();
  // Refresh may come before Initialize, when offsets_ is still empty, so an empty list must not
  // reach MaxRowsInView.
  int rows = n == 0 ? 0 : RowsToShow(f);
  int end = std::min(f + rows + 1, n);  // inclusive upper bound f + rows
  const std::string prefabName = itemPrefab ? itemPrefab->Name() : std::string();
  // Rows leaving the window are released before new ones are shown, so the pool can hand them out
  // again in the same pass. The old range is clamped because the list may have changed since it
  // was stored.
  for (int i = std::max(0, liveBegin_); i < std::min(liveEnd_, n); ++i)
    if (i < f || i >= end) RecyclingRows::Release(lstData[static_cast<size_t>(i)].ItemPoolCtrl, prefabName);
  liveBegin_ = f;
  liveEnd_ = end;
  for (int i = f; i < end; ++i) Show(lstData[static_cast<size_t>(i)], i);
  if (n == 0) return;
  // Reaches 1 at the end of the list: with 20 entries and MaxRowsInView 4, d is 18, so the first
  // entry reports 1/18 and entry 17 reports 18/18.
  float d = static_cast<float>(n + 2 - MaxRowsInView(f));
  if (d < 1) d = 1;
  OnProgress(std::clamp((f + 1) / d, 0.f, 1.f));
}

// Fills a row through the callbacks only when the entry has none; a live row is just moved. The
// callbacks get entry.index, while position is the place in lstData that selects the offset.
void UIDiffSizeWarpContent::Show(ListItemData& entry, int position) {
  if (!entry.ItemPoolCtrl) {
    if (!m_kItemPool || !itemPrefab) return;
    GameBase::PoolCtrl* ctrl = RecyclingRows::Take(*m_kItemPool, itemPrefab->Name(), entry.index, rowName_);
    if (!ctrl) return;
    entry.ItemPoolCtrl = ctrl;
    if (onInitializeItem) onInitializeItem(&ctrl->GetGameObject(), entry.index);
    onInitializeItemLua.CallWithSelf(mSelf, &ctrl->GetGameObject(), entry.index);
  }
  // Read again because the callbacks above may have given the row back.
  GameBase::PoolCtrl* ctrl = entry.ItemPoolCtrl.Get();
  if (!ctrl) return;
  float at = offsets_[static_cast<size_t>(position)];
  Vector2 pos = layout == Layout::Vertical ? Vector2(0, -at) : Vector2(at, 0);
  if (auto* rt = ctrl->GetGameObject().GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition(pos);
}

void UIDiffSizeWarpContent::AddItem(int index, const Vector2& size, int type) {
  if (!initialized) {
    initialized = true;
    Initialize();
  }
  ListItemData entry{index, size, {}};
  if (type == 0) {
    lstTopData.push_back(entry);
  } else if (type == 2) {
    lstBottomData.push_back(entry);
  } else if (type == 1) {
    lstData.push_back(entry);
    // Appending extends the sums by one, which avoids a full Rebuild for each added entry.
    offsets_.push_back(offsets_.back() + AxisSize(entry) + (layout == Layout::Vertical ? spacing.y : spacing.x));
    // Resized before scrolling to the end, so the new row is in view.
    ResizeContent();
    engine::RectTransform* rect = content.Get();
    // Content 1000 high in a view of 300 is moved to y 700. In a horizontal list ResizeContent
    // makes the height equal to the view's, so this never applies there.
    if (needMoveTop && rect && rect->sizeDelta().y > scrollRectSize.y)
      rect->SetAnchoredPosition({0, rect->sizeDelta().y - scrollRectSize.y});
    UpdateWindow();
  }
}

void UIDiffSizeWarpContent::ReleaseRows() {
  const std::string prefabName = itemPrefab ? itemPrefab->Name() : std::string();
  for (ListItemData& e : lstData) RecyclingRows::Release(e.ItemPoolCtrl, prefabName);
  // An empty live range keeps the next UpdateWindow from releasing entries by indices of the old
  // list.
  liveBegin_ = liveEnd_ = 0;
}

void UIDiffSizeWarpContent::SetEntries(std::vector<ListItemData> entries) {
  ReleaseRows();
  lstData = std::move(entries);
  // Incoming entries may be copies taken from Entries() and still refer to rows that were just
  // released; keeping those would let two owners use one row.
  for (ListItemData& e : lstData) e.ItemPoolCtrl.Reset();
  Rebuild();
  if (!initialized) return;
  ResizeContent();
  UpdateWindow();
}

void UIDiffSizeWarpContent::ClearItems() {
  Initialize();
  // Initialize resets the position but not the size, so the height is cleared here.
  if (engine::RectTransform* rect = content.Get()) rect->SetSizeDelta({rect->sizeDelta().x, 0});
}

void UIDiffSizeWarpContent::PullCheck() {
  ReScrollRect* scroll = Scroll();
  if (!scroll) return;
  if (!scrollbar) scrollbar = layout == Layout::Vertical ? scroll->verticalScrollbar() : scroll->horizontalScrollbar();
  engine::Scrollbar* bar = scrollbar.Get();
  if (!bar) return;
  // Compared exactly, so a load starts only when the bar rests at the very end of its range.
  if (bar->value() == 1.f) StartRoutine(Load(true));
  else if (bar->value() == 0.f) StartRoutine(Load(false));
}

// The flag for each direction blocks a second load until the wait at the end is over; the two
// directions cool down independently.
engine::Routine UIDiffSizeWarpContent::Load(bool history) {
  bool& ready = history ? isLoadHistory : isLoadNew;
  if (!ready) co_return;
  ready = false;
  std::vector<ListItemData>& queue = history ? lstTopData : lstBottomData;
  // The script may queue entries during this call, and the check below then takes them at once.
  // Entries queued later wait for the next pull.
  if (queue.empty()) (history ? onLoadHistoryItemLua : onLoadNewItemLua).CallWithSelf(mSelf);
  // With no entries in the list yet, the batch stays queued.
  if (!lstData.empty() && !queue.empty() && initialized) {
    std::vector<ListItemData> batch = queue;
    queue.clear();
    StartRoutine(Insert(std::move(batch), history));
  }
  co_await engine::WaitSeconds(1);
  (history ? isLoadHistory : isLoadNew) = true;
}

// The batch is taken by value because the routine outlives its caller's locals. It must not be
// empty, since front() is read below; Load checks that.
engine::Routine UIDiffSizeWarpContent::Insert(std::vector<ListItemData> batch, bool top) {
  co_await engine::WaitSeconds(0.2);
  float h = 0;
  for (const ListItemData& e : batch) h += e.itemSize.y + spacing.y;
  int c = static_cast<int>(batch.size());
  if (top) {
    // Existing entries move down by the batch size, and the live range moves with them so that
    // UpdateWindow still finds the rows it has to release.
    for (ListItemData& e : lstData) e.index += c;
    lstData.insert(lstData.begin(), batch.begin(), batch.end());
    liveBegin_ += c;
    liveEnd_ += c;
    onHistoryAddLua.CallWithSelf(mSelf);
  } else {
    int old = static_cast<int>(lstData.size());
    // Indices of newer entries count from the start of their batch: with 20 entries present, 0
    // becomes 20.
    for (ListItemData& e : batch) e.index += old;
    lstData.insert(lstData.end(), batch.begin(), batch.end());
    onNewItemAddLua.CallWithSelf(mSelf);
  }
  Rebuild();
  ResizeContent();
  UpdateWindow();
  float d = std::fabs(dragEndPos.y - dragBeginPos.y);
  if (engine::RectTransform* rect = content.Get()) {
    Vector2 p = rect->anchoredPosition();
    // Three older rows of 100 with spacing 10 give h 330; after a drag of 50 the content moves by
    // 280.
    p.y += top ? h - d : batch.front().itemSize.y + spacing.y + d;
    rect->SetAnchoredPosition(p);
  }
}

void UIDiffSizeWarpContent::OnPointerClick(engine::PointerEventData& eventData) {
  ReScrollRect* scroll = Scroll();
  engine::RectTransform* rect = content.Get();
  if (!initialized || !scroll || !rect) return;
  auto* view = scroll->GetGameObject().GetComponent<engine::RectTransform>();
  if (!view) return;
  auto* canvas = scroll->GetGameObject().GetComponentInParent<engine::Canvas>();
  const engine::Camera* cam = nullptr;
  // An overlay canvas needs no camera to turn world corners into screen points; other modes use
  // the root canvas's camera.
  if (canvas && canvas->rootCanvas()->renderMode != engine::RenderMode::ScreenSpaceOverlay)
    cam = canvas->rootCanvas()->worldCamera();
  leftTopCorner = engine::RectTransform::WorldToScreenPoint(cam, view->GetWorldCorners()[1]);
  Vector2 at = eventData.position - leftTopCorner - rect->anchoredPosition();
  Vector2 size = rect->sizeDelta();
  int n = static_cast<int>(lstData.size());
  if (n == 0) return;
  int f = FirstVisible();
  int rows = RowsToShow(f);
  for (int i = f; i < f + rows && i < n; ++i) {
    GameBase::PoolCtrl* ctrl = lstData[static_cast<size_t>(i)].ItemPoolCtrl.Get();
    auto* row = ctrl ? ctrl->GetGameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!row) continue;
    Vector2 p = row->anchoredPosition(), s = row->sizeDelta();
    if (std::fabs(at.x - size.x / 2 - p.x) <= s.x / 2 && std::fabs(at.y + size.y / 2 - p.y) <= s.y / 2) {
      // Passes the place in lstData, which can differ from the entry's own index field.
      OnClick(i);
      return;
    }
  }
}

void UIDiffSizeWarpContent::OnDestroy() {
  onInitializeItemLua.Release();
  onLoadHistoryItemLua.Release();
  onHistoryAddLua.Release();
  onLoadNewItemLua.Release();
  onNewItemAddLua.Release();
  RecyclingRows::Discard(m_sPoolName);
  m_kItemPool.reset();
}
