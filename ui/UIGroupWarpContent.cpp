/*
 * Shows a scrolling list of groups, each a header with items that can be folded away, using pooled
 * rows for what lies in the visible band. LayoutGroups turns item counts into records in
 * groupList, and Place walks those records with a running offset, letting Visit show or recycle
 * each row. Changes to the counts go through LayoutGroups and then Place; scrolling calls Place
 * alone. liveInGroup_ counts the live rows of each group and must stay in step with groupList,
 * since Place uses it to skip whole groups.
 */
#include "ui/UIGroupWarpContent.h"

#include "engine/canvas/Canvas.h"
#include "engine/canvas/RectTransform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "ui/RecyclingRows.h"

#include <algorithm>

using engine::Vector2;
using engine::Vector3;

namespace {

bool ValidGroup(int g, size_t count) { return g >= 0 && static_cast<size_t>(g) < count; }

}  // namespace

// Awake and Init can come in either order; whichever is second runs Initialize. A later Init
// rebuilds the list at once.
void UIGroupWarpContent::Awake() {
  isAwake = true;
  if (isInit) Initialize();
}

void UIGroupWarpContent::Init(std::vector<int> counts) {
  m_iDataCounts = std::move(counts);
  isInit = true;
  if (isAwake) Initialize();
}

void UIGroupWarpContent::Initialize() {
  engine::ScrollRect* scroll = scrollRect.Get();
  engine::RectTransform* rect = content.Get();
  engine::GameObjectTemplate* item = goItemPrefab.Get();
  engine::GameObjectTemplate* header = goHeaderPrefab.Get();
  if (!scroll || !rect || !item || !header) {
    engine::LogError("异常:请检测<" + Name() +
                     ">对象上UIGroupWarpContent对应ScrollRect、Content、GoItemPrefab、GoHeaderPrefab 是否存在值...." +
                     RecyclingRows::Describe(scroll) + " _" + RecyclingRows::Describe(rect) + "_" +
                     RecyclingRows::Describe(item) + "_" + RecyclingRows::Describe(header));
    return;
  }
  // Empty counts leave the list as it was, including rows already shown.
  if (m_iDataCounts.empty()) return;
  // Named per list (template name + instance id): a pool named after the template alone would be shared
  // with every other user of that name, and destroying one user would discard the others' rows.
  for (auto [prefab, preload] : {std::pair{item, 4}, std::pair{header, 2}}) {
    auto found = ItemPool.find(prefab->Name());
    if (found != ItemPool.end()) {
      // On a repeated run the rows go back to their pool before groupList, which refers to them,
      // is cleared.
      if (found->second) found->second->UnSpawnAll();
      continue;
    }
    std::string poolName;
    auto pool = RecyclingRows::MakePool(*prefab, InstanceId(), rect->GetGameObject(), poolName, preload);
    if (!pool) return;
    ItemPool[prefab->Name()] = pool;
    poolNames_[prefab->Name()] = poolName;
  }
  groupList.clear();
  for (size_t g = 0; g < m_iDataCounts.size(); ++g) {
    GroupWarpItemData h;
    h.Index = static_cast<int>(g);
    h.Name = header->Name();
    h.Height = h.BoundY = headerHeight;
    groupList.push_back(std::move(h));
  }
  liveInGroup_.assign(groupList.size(), 0);
  // Forces the layout even when the counts equal the previous ones, because the group records are
  // new and have no items yet.
  laidOut_ = false;
  LayoutGroups(m_iDataCounts);
  scroll->onValueChanged.RemoveAllListeners();
  engine::Ref<UIGroupWarpContent> self(this);
  scrollListener_ = scroll->onValueChanged.AddListener([self](Vector2) {
    if (UIGroupWarpContent* list = self.Get()) list->Place();
  });
  Place();
}

std::vector<int> UIGroupWarpContent::CurrentCounts() const {
  std::vector<int> counts;
  counts.reserve(groupList.size());
  for (const GroupWarpItemData& h : groupList) counts.push_back(static_cast<int>(h.ChildItemList.size()));
  return counts;
}

// Grows or trims each group at its end, so the remaining items keep their live rows. Those rows
// are not filled again here; RefreshGroup and RefreshAll do that.
void UIGroupWarpContent::LayoutGroups(const std::vector<int>& counts) {
  if (laidOut_ && counts == GroupDataCounts) return;
  GroupDataCounts = counts;
  laidOut_ = true;
  const std::string itemName = goItemPrefab ? goItemPrefab->Name() : std::string();
  int before = 0;
  for (size_t g = 0; g < counts.size() && g < groupList.size(); ++g) {
    GroupWarpItemData& h = groupList[g];
    h.HasItemList = true;
    int want = std::max(0, counts[g]);
    while (static_cast<int>(h.ChildItemList.size()) < want) {
      GroupWarpItemData item;
      item.Name = itemName;
      item.Height = item.BoundY = cellHeight;
      h.ChildItemList.push_back(std::move(item));
    }
    while (static_cast<int>(h.ChildItemList.size()) > want) {
      // The row must be given back before its record is removed, or the group's live count would
      // stay too high.
      Recycle(h.ChildItemList.back(), static_cast<int>(g));
      h.ChildItemList.pop_back();
    }
    // Item indices run on across groups: counts 3 and 2 number the second group's items 3 and 4.
    for (int k = 0; k < want; ++k) h.ChildItemList[static_cast<size_t>(k)].Index = k + before;
    before += want;
  }
  ResizeContent();
}

// With headers of 40, cells of 30 and spacing 5, two groups of which one is open with 3 items need
// 3 * 35 + 2 * 40 + 5 = 190. Closed groups add only their header.
void UIGroupWarpContent::ResizeContent() {
  engine::RectTransform* rect = content.Get();
  if (!rect) return;
  float height = 0;
  for (const GroupWarpItemData& h : groupList)
    if (h.IsOpen) height += (cellHeight + heightSpace) * static_cast<float>(h.ChildItemList.size());
  float groups = static_cast<float>(groupList.size());
  height += groups * headerHeight + heightSpace * (groups - 1);
  rect->SetSizeDelta({rect->sizeDelta().x, height});
}

// BoundY is included because Visit tests a header by it; a group must not be skipped while its
// header would still count as visible.
float UIGroupWarpContent::GroupExtent(const GroupWarpItemData& header) const {
  float extent = header.Height + heightSpace;
  if (header.IsOpen)
    for (const GroupWarpItemData& item : header.ChildItemList) extent += item.Height + heightSpace;
  return std::max(extent, header.BoundY);
}

void UIGroupWarpContent::Place() {
  engine::RectTransform* rect = content.Get();
  if (!rect) return;
  float y = rect->anchoredPosition().y;
  float t = 0;
  for (size_t g = 0; g < groupList.size(); ++g) {
    GroupWarpItemData& h = groupList[g];
    // A group wholly outside the band with no live row needs no visit of its items.
    float a = t - y;
    // Groups that still have live rows are visited even when outside, since Visit is what recycles
    // them. The skip has to advance t exactly as Visit would, or every later row would be
    // misplaced.
    if (liveInGroup_[g] == 0 && (a + GroupExtent(h) < 0 || a > viewPixel)) {
      t += h.Height + heightSpace;
      if (h.IsOpen)
        for (const GroupWarpItemData& item : h.ChildItemList) t += item.Height + heightSpace;
      continue;
    }
    Visit(h, static_cast<int>(g), t, y);
  }
}

// Handles one record and, for a header, its items; t leaves as the offset of whatever comes next.
// Items of a closed group are recycled and take no space.
void UIGroupWarpContent::Visit(GroupWarpItemData& r, int g, float& t, float y) {
  float a = t - y;
  if (a + r.BoundY < 0 || a > viewPixel) Recycle(r, g);
  else Show(r, g, t);
  // Pins the header of an open group to the top of the view until the group's end pushes it out.
  // With a header of 40 and BoundY 145 at t 0, a scroll of 60 puts it at 60, while a scroll of 120
  // puts it at 105, 15 above the view's top.
  if (topHover && r.ItemPoolCtrl && r.HasItemList && r.IsOpen && a < 0) {
    Show(r, g, y);
    if (a + (r.BoundY - r.Height) < 0) Show(r, g, t + r.BoundY - r.Height);
  }
  t += r.Height + heightSpace;
  if (!r.HasItemList) return;
  for (GroupWarpItemData& item : r.ChildItemList) {
    if (r.IsOpen) Visit(item, g, t, y);
    else Recycle(item, g);
  }
}

void UIGroupWarpContent::Show(GroupWarpItemData& r, int g, float offset) {
  if (!r.ItemPoolCtrl) {
    auto pool = ItemPool.find(r.Name);
    if (pool == ItemPool.end() || !pool->second) return;
    GameBase::PoolCtrl* ctrl = RecyclingRows::Take(*pool->second);
    if (!ctrl) return;
    // Headers draw over items.
    bool header = goHeaderPrefab && r.Name == goHeaderPrefab->Name();
    if (header) ctrl->GetGameObject().SetAsLastSibling();
    else ctrl->GetGameObject().SetAsFirstSibling();
    // Stored before CallRow, which finds the row through this reference.
    r.ItemPoolCtrl = ctrl;
    ++liveInGroup_[static_cast<size_t>(g)];
    CallRow(r);
    if (!r.ItemPoolCtrl) return;  // the callback recycled it
  }
  engine::Transform& t = r.ItemPoolCtrl->GetTransform();
  Vector3 p = t.LocalPosition();
  // Only the vertical position belongs to the list; x and z stay as they are.
  t.SetLocalPosition({p.x, -offset, p.z});
}

// Does nothing for a record without a row, so the live count drops once for each row taken in
// Show.
void UIGroupWarpContent::Recycle(GroupWarpItemData& r, int g) {
  if (!r.ItemPoolCtrl) return;
  RecyclingRows::Release(r.ItemPoolCtrl);
  --liveInGroup_[static_cast<size_t>(g)];
}

// Records without a live row are skipped; they are filled when Show next gives them one.
void UIGroupWarpContent::CallRow(GroupWarpItemData& r) {
  GameBase::PoolCtrl* ctrl = r.ItemPoolCtrl.Get();
  if (!ctrl) return;
  engine::GameObject* row = &ctrl->GetGameObject();
  if (onInitializeItem) onInitializeItem(row, r.Name, r.Index, r.IsOpen);
  onInitializeItemLua.CallWithSelf(mSelf, row, r.Name, r.Index, r.IsOpen);
}

// Walks the counts, taking off each group passed: with counts 3 and 2, index 4 becomes 1 in group
// 1, and GetItemIndexInGroup returns that 1. An index past the last item gives -1 in both.
int UIGroupWarpContent::GetItemGroupId(int index) const {
  for (size_t g = 0; g < GroupDataCounts.size(); ++g) {
    if (index < GroupDataCounts[g]) return static_cast<int>(g);
    index -= GroupDataCounts[g];
  }
  return -1;
}

int UIGroupWarpContent::GetItemIndexInGroup(int index) const {
  for (int count : GroupDataCounts) {
    if (index < count) return index;
    index -= count;
  }
  return -1;
}

void UIGroupWarpContent::SetGroupOpen(int g, bool open) {
  // Sets the flag alone; rows follow at the next Place and the content height at the next
  // ResizeContent.
  if (ValidGroup(g, groupList.size())) groupList[static_cast<size_t>(g)].IsOpen = open;
}

int UIGroupWarpContent::GetGroupCount(int g) const {
  return ValidGroup(g, groupList.size()) ? static_cast<int>(groupList[static_cast<size_t>(g)].ChildItemList.size())
                                         : -1;
}

void UIGroupWarpContent::AddHeader(int n) {
  if (!goHeaderPrefab) return;
  GroupWarpItemData h;
  h.Index = static_cast<int>(groupList.size());
  h.Name = goHeaderPrefab->Name();
  h.Height = h.BoundY = headerHeight;
  h.IsOpen = true;
  groupList.push_back(std::move(h));
  // Needs its slot before LayoutGroups and Place run, since both work by group index.
  liveInGroup_.push_back(0);
  std::vector<int> counts = CurrentCounts();
  counts.back() = std::max(0, n);
  LayoutGroups(counts);
  Place();
}

void UIGroupWarpContent::AddItem(int g, int n) {
  if (!ValidGroup(g, groupList.size()) || n <= 0) return;
  std::vector<int> counts = CurrentCounts();
  counts[static_cast<size_t>(g)] += n;
  LayoutGroups(counts);
  Place();
}

void UIGroupWarpContent::DelItem(int g, int n) {
  if (!ValidGroup(g, groupList.size()) || n <= 0) return;
  std::vector<int> counts = CurrentCounts();
  // A request for more items than the group has is refused as a whole. Otherwise items are removed
  // from the group's end.
  if (n > counts[static_cast<size_t>(g)]) return;
  counts[static_cast<size_t>(g)] -= n;
  LayoutGroups(counts);
  Place();
}

void UIGroupWarpContent::ResetPos() {
  // Stopped first so that leftover scroll speed doesn't carry the content away from the top again.
  if (engine::ScrollRect* s = scrollRect.Get()) s->StopMovement();
  if (engine::RectTransform* rect = content.Get()) rect->SetAnchoredPosition({rect->anchoredPosition().x, 0});
}

void UIGroupWarpContent::ClickHeader(int g) {
  if (!ValidGroup(g, groupList.size())) return;
  GroupWarpItemData& h = groupList[static_cast<size_t>(g)];
  h.IsOpen = !h.IsOpen;
  if (h.HasItemList) {
    // The bound spans the open group, so the header stays live while its items are in view: 40
    // plus three items of 30 with spacing 5 gives 145. Closed, it shrinks back to the header's
    // height.
    h.BoundY = h.Height;
    if (h.IsOpen)
      for (const GroupWarpItemData& item : h.ChildItemList) h.BoundY += item.BoundY + heightSpace;
  }
  // Lets the callbacks draw the new open state; Place would not call them for a header that is
  // already live.
  RefreshHeader(g);
  Place();
  ResizeContent();
}

void UIGroupWarpContent::RefreshHeader(int g) {
  if (ValidGroup(g, groupList.size())) CallRow(groupList[static_cast<size_t>(g)]);
}

void UIGroupWarpContent::RefreshGroup(int g) {
  if (!ValidGroup(g, groupList.size())) return;
  GroupWarpItemData& h = groupList[static_cast<size_t>(g)];
  for (GroupWarpItemData& item : h.ChildItemList) CallRow(item);
  CallRow(h);
}

void UIGroupWarpContent::RefreshAll() {
  for (size_t g = 0; g < groupList.size(); ++g) {
    RefreshHeader(static_cast<int>(g));
    RefreshGroup(static_cast<int>(g));
  }
}

void UIGroupWarpContent::Update() {
  if (!motion.PollPress()) return;
  if (onBeginDrag) onBeginDrag();
  onBeginDragLua.Call();
}

void UIGroupWarpContent::Start() {
  // Brings the canvas layout up to date before motion.Begin gets the content.
  engine::Canvas::ForceUpdateCanvases();
  if (engine::RectTransform* rect = content.Get()) motion.Begin(*rect);
}

void UIGroupWarpContent::LateUpdate() {
  engine::RectTransform* rect = content.Get();
  if (!rect) return;
  motion.Late(*rect, scrollRect.Get(), CanLerp, lerpType, [this] {
    if (onStop) onStop();
    onStopLua.Call();
  });
}

void UIGroupWarpContent::OnDestroy() {
  engine::ScrollRect* scroll = scrollRect.Get();
  // Removes just this list's own listener, because the scroll rect may go on serving others.
  if (scroll && scrollListener_) scroll->onValueChanged.RemoveListener(scrollListener_);
  for (auto& [name, pool] : ItemPool) {
    if (pool) pool->UnSpawnAll();
    // Needs poolNames_, so both maps are cleared only after the loop.
    RecyclingRows::Discard(poolNames_[name]);
  }
  onInitializeItem = nullptr;
  onStop = nullptr;
  onBeginDrag = nullptr;
  scrollRect.Reset();
  content.Reset();
  goItemPrefab.Reset();
  goHeaderPrefab.Reset();
  onInitializeItemLua.Release();
  onBeginDragLua.Release();
  onStopLua.Release();
  ItemPool.clear();
  poolNames_.clear();
}
