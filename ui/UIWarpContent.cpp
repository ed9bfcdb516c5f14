/*
 * Shows a long list through a small window of pooled rows: m_kItemList holds a record per data
 * index, and a record holds a row only while the window covers it. Initialize waits for both Awake
 * and Init, builds the records and hooks the scroll rect, whose listener turns the content
 * position into a line for setUpdateRectItem. ApplyWindow then recycles and shows rows. Data
 * changes set isDirty, and the next Update calls the row callbacks again for the live rows. The
 * jump methods compute a content offset for ApplyJump.
 */
#include "ui/UIWarpContent.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/GridLayoutGroup.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "ui/RecyclingRows.h"

#include <algorithm>
#include <cmath>

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

void UIWarpContent::SetOnInitializeItemLua(engine::LuaFunction f) {
  rowLua_ = std::move(f);
  rowCall_ = engine::LuaFunction(rowLua_.Function(), mSelf.Valid() ? mSelf : rowLua_.Self());
}

void UIWarpContent::AddInitFunction(engine::LuaRef table) {
  mSelf = std::move(table);
  SetOnInitializeItemLua(rowLua_);
}

// Init may come before or after Awake: each sets its flag, and the later one runs Initialize.
// Further Init calls run it again.
void UIWarpContent::Awake() {
  isAwake = true;
  if (isInit) Initialize();
}

void UIWarpContent::Init(int count) {
  m_iDataCount = count;
  isInit = true;
  if (isAwake) Initialize();
}

void UIWarpContent::Initialize() {
  engine::ScrollRect* scroll = scrollRect.Get();
  engine::RectTransform* rect = content.Get();
  engine::GameObjectTemplate* prefab = goItemPrefab.Get();
  if (!scroll || !rect || !prefab) {
    engine::LogError(
        "异常:请检测<" + Name() + ">对象上UIWarpContent对应ScrollRect、Content、GoItemPrefab 是否存在值...." +
        RecyclingRows::Describe(scroll) + " _" + RecyclingRows::Describe(rect) + "_" + RecyclingRows::Describe(prefab));
    return;
  }
  for (WarpItemData& r : m_kItemList) Recycle(r);
  m_kItemList.clear();
  liveBegin_ = liveEnd_ = 0;
  m_kItemList.reserve(static_cast<size_t>(std::max(0, m_iDataCount)));
  for (int i = 0; i < m_iDataCount; ++i) m_kItemList.push_back({i, {}});
  if (!m_kItemPool) {
    m_kItemPool = RecyclingRows::MakePool(*prefab, InstanceId(), rect->GetGameObject(), m_sPoolName);
    if (!m_kItemPool) return;
  } else {
    m_kItemPool->UnSpawnAll();
  }
  if (m_iDataCount != dataCount) {
    dataCount = m_iDataCount;
    ResizeContent();
  }
  // Clearing the event keeps repeated Init calls from stacking listeners; a listener other code
  // put on this scroll rect goes too.
  scroll->onValueChanged.RemoveAllListeners();
  engine::Ref<UIWarpContent> self(this);
  scrollListener_ = scroll->onValueChanged.AddListener([self](Vector2) {
    UIWarpContent* list = self.Get();
    if (!list) return;
    int line = list->LineOfPosition();
    if (line != list->curScrollPerLineIndex) list->setUpdateRectItem(line);
  });
  Vector2 pos = rect->anchoredPosition();
  if (arrangement == Arrangement::Vertical) pos.y = 0;
  else if (arrangement == Arrangement::Horizontal) pos.x = 0;
  rect->SetAnchoredPosition(pos);
  curScrollPerLineIndex = -1;
  setUpdateRectItem(0);
  if (!gridLayoutGroup) ChooseFixedOrScrolling(*rect, *scroll);
}

void UIWarpContent::ChooseFixedOrScrolling(engine::RectTransform& rect, engine::ScrollRect& scroll) {
  auto* grid = rect.GetGameObject().GetComponent<engine::GridLayoutGroup>();
  if (!grid) return;
  gridLayoutGroup = grid;
  // With FixMaxCount 5, five entries keep the grid on and scrolling off, six the reverse. An
  // active grid would lay out the live children itself and undo the positions Show gives them.
  bool scrolling = FixMaxCount < m_iDataCount;
  grid->SetEnabled(!scrolling);
  scroll.SetEnabled(scrolling);
  if (auto* image = GetGameObject().GetComponent<engine::Image>()) image->raycastTarget = scrolling;
}

int UIWarpContent::LineOfPosition() const {
  engine::RectTransform* rect = content.Get();
  if (!rect) return 0;
  Vector2 p = rect->anchoredPosition();
  float stride = arrangement == Arrangement::Vertical     ? cellHeight + cellHeightSpace
                 : arrangement == Arrangement::Horizontal ? cellWidth + cellWidthSpace
                                                          : 0.f;
  if (stride <= 0) return 0;  // no line to move to: a zero stride must not divide
  float along = arrangement == Arrangement::Vertical ? p.y : -p.x;
  return static_cast<int>(std::min(std::floor(std::max(along, 0.f) / stride), 1e9f));
}

void UIWarpContent::ResizeContent() {
  engine::RectTransform* rect = content.Get();
  if (!rect) return;
  // Seven entries at three per line make 3 lines. With cells of 200 and a gap of 10 the height is
  // 3 * 200 + 2 * 10 = 620, while the width also counts a gap after the last line: 630.
  float lines = std::ceil(static_cast<float>(dataCount) / static_cast<float>(PerLine()));
  Vector2 size = rect->sizeDelta();
  if (arrangement == Arrangement::Vertical) size.y = lines * cellHeight + (lines - 1) * cellHeightSpace;
  else if (arrangement == Arrangement::Horizontal) size.x = lines * cellWidth + lines * cellWidthSpace;
  else return;
  if (size != rect->sizeDelta()) rect->SetSizeDelta(size);
}

engine::Vector3 UIWarpContent::getLocalPositionByIndex(int index) const {
  int across = index % PerLine(), along = index / PerLine();
  if (arrangement == Arrangement::Vertical)
    return {across * (cellWidth + cellWidthSpace), -along * (cellHeight + cellHeightSpace), 0};
  if (arrangement == Arrangement::Horizontal)
    return {along * (cellWidth + cellWidthSpace), -across * (cellHeight + cellHeightSpace), 0};
  return Vector3(0.f);
}

// An unchanged line still goes through ApplyWindow; AddItem and DelItem rely on that to bring the
// rows in line with the new count.
void UIWarpContent::setUpdateRectItem(int line) {
  if (line < 0) return;
  curScrollPerLineIndex = line;
  if (dataCount <= 0) return;
  ApplyWindow(line);
}

void UIWarpContent::ApplyWindow(int line) {
  int count = static_cast<int>(m_kItemList.size());
  int begin = std::min(line * PerLine(), count);
  int end = std::min((line + viewCount) * PerLine(), count);
  // Only the rows leaving the window are recycled; every row in it is shown (placed, new ones filled).
  for (int i = std::max(0, liveBegin_); i < std::min(liveEnd_, count); ++i)
    if (i < begin || i >= end) Recycle(m_kItemList[static_cast<size_t>(i)]);
  liveBegin_ = begin;
  liveEnd_ = end;
  for (int i = begin; i < end; ++i) Show(m_kItemList[static_cast<size_t>(i)]);
}

// A record that already has a row gets no callback here; changed data reaches it through isDirty.
// When no row can be had, the record stays empty and a later window pass tries again.
void UIWarpContent::Show(WarpItemData& record) {
  GameBase::PoolCtrl* ctrl = record.ItemPoolCtrl.Get();
  if (!ctrl) {
    const engine::GameObjectTemplate* prefab = goItemPrefab.Get();
    if (!m_kItemPool || !prefab) return;
    ctrl = RecyclingRows::Take(*m_kItemPool, prefab->Name(), record.Index, rowName_);
    if (!ctrl) return;
    GameObject* row = &ctrl->GetGameObject();
    if (ChangeItemSize)
      if (auto* rt = row->GetComponent<engine::RectTransform>()) rt->SetSizeDelta({cellWidth, cellHeight});
    record.ItemPoolCtrl = ctrl;
    CallRow(row, record.Index);
    ctrl = record.ItemPoolCtrl.Get();
    if (!ctrl) return;  // the callback recycled it
  }
  GameObject& row = ctrl->GetGameObject();
  row.GetTransform().SetLocalPosition(getLocalPositionByIndex(record.Index));
  if (!notIndexingAuto) row.SetSiblingIndex(record.Index);
}

void UIWarpContent::Recycle(WarpItemData& record) {
  const engine::GameObjectTemplate* prefab = goItemPrefab.Get();
  // Uses the same prefab name as Take in Show, so goItemPrefab must stay set until the rows are
  // back.
  RecyclingRows::Release(record.ItemPoolCtrl, prefab ? prefab->Name() : std::string());
}

void UIWarpContent::CallRow(GameObject* row, int index) {
  if (onInitializeItem) onInitializeItem(row, index);
  if (rowCall_) rowCall_.Call(row, index);
}

void UIWarpContent::RedrawLive() {
  for (WarpItemData& r : m_kItemList)
    if (GameBase::PoolCtrl* ctrl = r.ItemPoolCtrl.Get()) CallRow(&ctrl->GetGameObject(), r.Index);
}

void UIWarpContent::Refresh() { RedrawLive(); }

bool UIWarpContent::AnyLiveFrom(int dataIndex) const {
  for (const WarpItemData& r : m_kItemList)
    if (r.Index >= dataIndex && r.ItemPoolCtrl) return true;
  return false;
}

// Only marks the list: many calls in one frame cost one redraw of the live rows. An index without
// a row needs nothing, as Show fills it on entering the window.
void UIWarpContent::UpdateItem(int index) {
  for (const WarpItemData& r : m_kItemList)
    if (r.Index == index && r.ItemPoolCtrl) {
      isDirty = true;
      return;
    }
}

// An insert anywhere appends one record, and redrawing the live rows makes the shift from
// dataIndex on visible. dataIndex == dataCount appends. A row entering the window is filled within
// this call, so the caller's data must hold the new entry beforehand.
void UIWarpContent::AddItem(int dataIndex) {
  if (dataIndex < 0 || dataIndex > dataCount) return;
  m_kItemList.push_back({dataCount, {}});
  ++dataCount;
  ResizeContent();
  if (AnyLiveFrom(dataIndex)) isDirty = true;
  setUpdateRectItem(LineOfPosition());
}

void UIWarpContent::DelItem(int dataIndex) {
  if (dataIndex < 0 || dataIndex >= dataCount) return;
  // The last record goes whichever index is deleted: removing index 3 of 10 entries drops record
  // 9, and live rows from 3 on are redrawn with the shifted data.
  Recycle(m_kItemList.back());
  m_kItemList.pop_back();
  --dataCount;
  ResizeContent();
  if (AnyLiveFrom(dataIndex)) isDirty = true;
  setUpdateRectItem(LineOfPosition());
}

void UIWarpContent::ClearItems() {
  dataCount = 0;
  for (WarpItemData& r : m_kItemList) Recycle(r);
  if (m_kItemPool) m_kItemPool->UnSpawnAll();
  m_kItemList.clear();
  liveBegin_ = liveEnd_ = 0;
}

void UIWarpContent::ResetPos() {
  engine::RectTransform* rect = content.Get();
  if (engine::ScrollRect* s = scrollRect.Get()) s->StopMovement();
  if (!rect) return;
  Vector3 p = rect->GetTransform().LocalPosition();
  if (arrangement == Arrangement::Horizontal) p.x = 0;
  else p.y = 0;
  p.z = 0;
  rect->GetTransform().SetLocalPosition(p);
  if (dataCount != 0) setUpdateRectItem(0);
}

bool UIWarpContent::JumpAllowed(int n) {
  // n counts entries from 1, unlike the data indices elsewhere.
  if (dataCount < n) return false;
  if (dataCount < visibleCount) {
    if (engine::ScrollRect* s = scrollRect.Get()) {
      if (arrangement == Arrangement::Vertical) s->SetVerticalNormalizedPosition(0);
      else if (arrangement == Arrangement::Horizontal) s->SetHorizontalNormalizedPosition(0);
    }
    return false;
  }
  return true;
}

void UIWarpContent::ApplyJump(float p) {
  engine::ScrollRect* s = scrollRect.Get();
  if (arrangement == Arrangement::Ignore) {
    engine::LogError("not support type");
    return;
  }
  if (!s) return;
  if (arrangement == Arrangement::Vertical) {
    // clamp needs range >= 0, which is why JumpAllowed turns away lists shorter than visibleCount.
    // Ten entries, four visible, stride 200 and no offset give a range of 1200; p = 400 becomes 1
    // - 400 / 1200 = 0.67, as vertical positions run from 1 at the start to 0 at the end.
    float range = offsetForVisible + (dataCount - visibleCount) * (cellHeight + cellHeightSpace);
    // Nothing to scroll: the start position, not a division by zero.
    float v = range == 0 ? 1.f : 1.f - std::clamp(p, 0.f, range) / range;
    s->SetVerticalNormalizedPosition(v);
    if (std::fabs(v - 1.f) < 1e-5f) setUpdateRectItem(0);
  } else {
    // Horizontal offsets are negative, so range is the lower bound. The extra cellWidthSpace
    // matches the gap that ResizeContent leaves after the last column.
    float range = (visibleCount - dataCount) * (cellWidth + cellWidthSpace) - (cellWidthSpace + offsetForVisible);
    float v = range == 0 ? 0.f : std::clamp(p, range, 0.f) / range;
    s->SetHorizontalNormalizedPosition(v);
    if (range == 0) setUpdateRectItem(0);
  }
}

void UIWarpContent::AimAtFirstPos(int n) {
  if (!JumpAllowed(n)) return;
  float p = arrangement == Arrangement::Vertical     ? (n - 1) * (cellHeight + cellHeightSpace)
            : arrangement == Arrangement::Horizontal ? (1 - n) * (cellWidth + cellWidthSpace)
                                                     : 0.f;
  ApplyJump(p);
}

void UIWarpContent::AimAtEndPos(int n) {
  if (!JumpAllowed(n)) return;
  // With offsetForVisible 0 and four visible, n = 6 moves two strides and shows entries 3 to 6; an
  // n below visibleCount falls before the start and is clamped by ApplyJump.
  float p =
      arrangement == Arrangement::Vertical     ? offsetForVisible + (n - visibleCount) * (cellHeight + cellHeightSpace)
      : arrangement == Arrangement::Horizontal ? (visibleCount - n) * (cellWidth + cellWidthSpace) - offsetForVisible
                                               : 0.f;
  ApplyJump(p);
}

void UIWarpContent::AimAtCenterPos(int n) {
  if (!JumpAllowed(n)) return;
  // Five visible give h = 3, so n = 7 moves four strides and shows entries 5 to 9.
  int h = static_cast<int>(std::ceil(visibleCount * 0.5));
  float p = arrangement == Arrangement::Vertical     ? (n - h) * (cellHeight + cellHeightSpace)
            : arrangement == Arrangement::Horizontal ? -(n - h) * (cellWidth + cellWidthSpace)
                                                     : 0.f;
  ApplyJump(p);
}

void UIWarpContent::AimAtLastPos(int oldCount, int newCount, const Vector3& position) {
  if (!JumpAllowed(newCount)) return;
  // Keeps the same entries of a horizontal list in view after others were put in at the front:
  // going from 10 to 12 with a stride of 200 turns x = -600 into -1000.
  ApplyJump(position.x + (oldCount - newCount) * (cellWidth + cellWidthSpace));
}

void UIWarpContent::SetItemInView(int index) {
  int k = index - viewCount;
  engine::RectTransform* rect = content.Get();
  if (k < 0 || !rect) return;
  auto* own = GetGameObject().GetComponent<engine::RectTransform>();
  Vector2 ownSize = own ? own->rect().Size() : Vector2(0.f);
  Vector2 pos = rect->anchoredPosition();
  if (arrangement == Arrangement::Vertical) {
    float d = k * (cellHeight + cellHeightSpace);
    if (pos.y <= d) pos.y += d + viewCount * cellHeight + (viewCount - 1) * cellHeightSpace - ownSize.y;
  } else if (arrangement == Arrangement::Horizontal) {
    float d = k * (cellWidth + cellWidthSpace);
    if (pos.x >= -d) pos.x -= d + viewCount * cellWidth + (viewCount - 1) * cellWidthSpace - ownSize.x;
  }
  rect->SetAnchoredPosition(pos);
  setUpdateRectItem(LineOfPosition());
}

float UIWarpContent::ScrollbarValue() const {
  engine::ScrollRect* s = scrollRect.Get();
  if (!s) return 0;
  engine::Scrollbar* bar = arrangement == Arrangement::Vertical     ? s->verticalScrollbar()
                           : arrangement == Arrangement::Horizontal ? s->horizontalScrollbar()
                                                                    : nullptr;
  return bar ? bar->value() : 0.f;
}

void UIWarpContent::Update() {
  if (motion.PollPress()) {
    if (onBeginDrag) onBeginDrag();
    onBeginDragLua.Call();
  }
  if (isDirty) {
    RedrawLive();
    // Cleared after the redraw, so a row callback that calls UpdateItem does not keep the list
    // redrawing every frame.
    isDirty = false;
  }
}

void UIWarpContent::Start() {
  engine::Canvas::ForceUpdateCanvases();
  if (engine::RectTransform* rect = content.Get()) motion.Begin(*rect);
}

void UIWarpContent::LateUpdate() {
  engine::RectTransform* rect = content.Get();
  if (!rect) return;
  ResizeContent();  // the content's pivot stays put, so its position is unchanged
  motion.Late(*rect, scrollRect.Get(), CanLerp, lerpType, [this] {
    if (onStop) onStop();
    onStopLua.Call(ScrollbarValue());
  });
}

// The order matters: the listener is removed while scrollRect is still set, the callbacks go
// before the rows are returned, and goItemPrefab goes last because ClearItems needs its name
// through Recycle.
void UIWarpContent::OnDestroy() {
  engine::ScrollRect* scroll = scrollRect.Get();
  if (scroll && scrollListener_) scroll->onValueChanged.RemoveListener(scrollListener_);
  scrollRect.Reset();
  onInitializeItem = nullptr;
  rowLua_.Release();
  rowCall_.Release();
  onBeginDragLua.Release();
  onStopLua.Release();
  ClearItems();
  content.Reset();
  if (m_kItemPool) RecyclingRows::Discard(m_sPoolName);
  m_kItemPool.reset();
  m_kItemList.clear();
  goItemPrefab.Reset();
}
